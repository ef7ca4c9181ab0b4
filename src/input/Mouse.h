#pragma once
// The mouse driver layer: the presence check, the buttons and the position in screen pixels, the
// confining window, and the click latched during animations.

#include <cstdint>

namespace numora {

struct Program;

uint16_t resetMouse(Program& program);
// Stops the program with its message when no mouse driver answers.
void requireMouse(Program& program);
// Reads the driver: x halved to screen pixels, y as it is; returns the button mask.
uint16_t readMouse(Program& program, int16_t& x, int16_t& y);
// readMouse into the program-wide mouseX, mouseY and mouseButtons.
void readMouseState(Program& program);
void setMousePosition(Program& program, int16_t x, int16_t y);
void setMouseWindow(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void waitMouseRelease(Program& program);
void pollMouseClick(Program& program);
// The press that was just taken sets mouseClicked no more, however long it is held; the next
// press does. Unlike waitMouseRelease it returns at once, so the frames run on meanwhile.
void spendPress(Program& program);

}  // namespace numora

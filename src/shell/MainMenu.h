#pragma once
// The main menu of portraits, and the pointer the shell's menus and pages draw themselves.

#include <cstdint>

namespace numora {

struct Program;

// runMainMenu, the menu's entry, is with the other sections in shell/Sections.h.
void mainMenuStep(Program& program, uint8_t& choice);
// Puts back the 20 x 19 pixels under the pointer, from the workSurface to the display.
void restoreUnderPointer(Program& program);
// Draws the shell's pointer at the mouse on the display and remembers where.
void drawPointerAtMouse(Program& program);
// Redraws the shell's pointer at the mouse when the mouse has moved since it was drawn.
void movePointerIfMoved(Program& program);

}  // namespace numora

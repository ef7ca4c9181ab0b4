#pragma once
// The step the menus share: the choices the scene offers tested in order while a button is down, Esc
// as the way back, the keyboard's highlight and the switch's scanning through the same choices, and
// the menus' own pointer following the mouse.

#include <cstdint>

#include "program/Choices.h"
#include "program/ScreenState.h"

namespace numora {

struct Program;

// A choice of a menu: the rectangle (corners inclusive) a press chooses it in, pressed at its middle
// by the keys and the switch.
constexpr Choice menuChoice(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t choice, SpokenName name = {}) {
    return {.x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .atX = static_cast<int16_t>((x1 + x2) / 2),
            .atY = static_cast<int16_t>((y1 + y2) / 2), .name = name, .choice = choice};
}

// Draws the keys' highlight where it now stands when it moved, under the menus' own pointer.
void showHighlightUnderPointer(Program& program, const Palette& palette);

// One pass of a menu's poll loop: reads the mouse; a key waiting is read, and Esc chooses
// escapeChoice, the arrows, Tab and Enter work the highlight (drawn in the palette's colours);
// otherwise a button down chooses the first of the offered choices that holds the pointer. Leaves
// choice as it was when nothing is chosen.
void menuStep(Program& program, const Palette& palette, uint8_t escapeChoice, uint8_t& choice);

}  // namespace numora

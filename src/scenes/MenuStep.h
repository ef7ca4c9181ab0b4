#pragma once
// The step the menus share: a table of hit areas tested in order while a button is down, Esc as the
// way back, and the menus' own pointer following the mouse.

#include <cstdint>
#include <span>

namespace numora {

struct Program;

struct HitArea {
    int16_t x1, x2, y1, y2;  // corners inclusive
    uint8_t choice;
};

// The first of the areas that holds the point, or null.
const HitArea* areaAt(std::span<const HitArea> areas, int x, int y);

// One pass of a menu's poll loop: reads the mouse; a key waiting is read, and Esc chooses
// escapeChoice; otherwise a button down chooses the first area that holds the pointer. Leaves choice
// as it was when nothing is chosen.
void menuStep(Program& program, std::span<const HitArea> areas, uint8_t escapeChoice, uint8_t& choice);

}  // namespace numora

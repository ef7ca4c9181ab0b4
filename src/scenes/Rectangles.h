#pragma once
// Rectangles copied between the three surfaces, and colours swapped inside a rectangle of the
// workSurface. Corners are inclusive; whatever falls outside the 320x200 surfaces is left out.

#include <cstdint>

#include "program/ScreenState.h"

namespace numora {

struct Program;

// Copies the rectangle (x1, y1)..(x2, y2) of from to the same place of to, or with its top-left
// corner at (toX, toY).
void copyRect(Surface from, Surface to, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void copyRect(Surface from, Surface to, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t toX, int16_t toY);
// Fills the rectangle of the surface with colour, within the surface.
void fillRect(Surface surface, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// Every pixel of colour from in the rectangle of the surface (the workSurface when none is given)
// becomes colour to; nothing happens when y2 < y1 or x2 < x1.
void recolourRect(Surface surface, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void recolourRect(Program& program, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace numora

#pragma once
// Pictures (plain rectangles of pixels) and Sprites (runs of pixels drawn transparently), the
// primitive shapes drawn on the display, and the turning coin. Nothing here writes outside the
// destination surface or reads outside the image's block, whatever the coordinates or the data.

#include <cstdint>
#include <span>

#include "graphics/Display.h"
#include "resources/Memory.h"

namespace numora {

struct Program;

// A Sprite or a Picture is given as the bytes from its start to the end of the block that holds it.
using ImageBytes = std::span<const uint8_t>;

void drawSprite(int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored);
void drawSpriteClipped(int16_t x, int16_t y, ImageBytes sprite, Surface surface);
void putPicture(int16_t x, int16_t y, ImageBytes picture, Surface surface);
uint16_t pictureBlockSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A new block holding a Picture of the display rectangle (corners inclusive).
Block grabPicture(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void drawHLine(Program& program, int16_t x1, int16_t x2, int16_t y, uint8_t colour);
void drawVLine(Program& program, int16_t x, int16_t y1, int16_t y2, uint8_t colour);
void drawLine(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void drawBox(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, bool filled);

struct SparkleState {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t countdown = 0;
};

void sparkleAt(Program& program, int16_t x, int16_t y, int16_t delayUnit, int16_t repeats, bool keep);
void sparkleStep(Program& program);

}  // namespace numora

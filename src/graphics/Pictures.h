#pragma once
// Pictures (plain rectangles of pixels) and Sprites (runs of pixels drawn transparently), the
// primitive shapes drawn on the display, and the turning coin. Nothing here writes outside the
// destination surface or reads outside the image's block, whatever the coordinates or the data:
// positions are the linear offset 320·y + x, and a pixel whose offset falls outside the surface's
// 64,000 bytes is dropped.

#include <algorithm>
#include <cstdint>
#include <span>

#include "graphics/Display.h"
#include "resources/Memory.h"

namespace numora {

struct Program;

// A Sprite or a Picture is given as the bytes from its start to the end of the block that holds it.
using ImageBytes = std::span<const uint8_t>;

// Calls drawRun(column, row, pixels) for every run of the Sprite, in order. The list ends at a
// column byte 255 after a run; a run of length 0 or the end of the block also ends it, and a run
// that the block cuts short hands over only the pixels inside the block.
template <typename DrawRun>
void forEachSpriteRun(ImageBytes sprite, DrawRun drawRun) {
    std::size_t at = 2;
    do {
        if (at + 3 > sprite.size() || sprite[at + 2] == 0) return;
        uint8_t column = sprite[at], row = sprite[at + 1], length = sprite[at + 2];
        at += 3;
        drawRun(column, row, sprite.subspan(at, std::min<std::size_t>(length, sprite.size() - at)));
        at += length;
    } while (at < sprite.size() && sprite[at] != 255);
}

void drawSprite(int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored);
// drawSprite, but only the runs whose row lies above limitY (y + row < limitY).
void drawSpriteAbove(int16_t limitY, int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored);
void drawSpriteClipped(int16_t x, int16_t y, ImageBytes sprite, Surface surface);
// A Sprite of which nothing right of column 290 is drawn (a run that starts there is skipped).
void drawClippedRight(int16_t x, int16_t y, ImageBytes sprite, Surface surface);
void putPicture(int16_t x, int16_t y, ImageBytes picture, Surface surface);
// Copies a Picture with its top-left corner at (x, y), skipping every pixel of colour 0.
void drawPictureTransparent(int16_t x, int16_t y, ImageBytes picture, Surface surface);
uint16_t pictureBlockSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A new block holding a Picture of the display rectangle (corners inclusive).
Block grabPicture(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void drawHLine(Program& program, int16_t x1, int16_t x2, int16_t y, uint8_t colour);
void drawVLine(Program& program, int16_t x, int16_t y1, int16_t y2, uint8_t colour);
// Single pixels from one end to the other, both included, one per column when the line is flatter
// than a diagonal and one per row otherwise, rounded to the nearest; nothing when the ends coincide.
void drawLine(Surface surface, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void drawLine(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void drawBox(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, bool filled);

void sparkleAt(Program& program, int16_t x, int16_t y, int16_t delayUnit, int16_t repeats, bool keep);
void sparkleStep(Program& program);

}  // namespace numora

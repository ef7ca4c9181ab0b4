/*
 * Draws two kinds of image into a 64,000-byte surface, addressed by the linear offset 320·y + x. A
 * Picture has two little-endian words (width − 1, rows − 1) and then its rows of pixels. A Sprite
 * is a list of runs read by forEachSpriteRun. Every write goes through copyToSurface or
 * fillOnSurface, which clip to the surface, and every read checks the image's block. grabPicture
 * and putPicture work as a pair: sparkleAt saves the area under the coin with one, and restores it
 * with the other before each view is drawn.
 */
#include "graphics/Pictures.h"

#include <array>
#include <cmath>
#include <limits>

#include "input/Clock.h"
#include "program/Program.h"

namespace numora {

namespace {

// A signed copy of the surface size, so offsets can go below zero while they are clipped.
constexpr long SurfaceBytes = static_cast<long>(ScreenBytes);

// Reads the little-endian word at at, or 0 when the block ends first; for example, bytes 0x3F 0x01
// give 319.
uint16_t word(ImageBytes image, std::size_t at) {
    return at + 1 < image.size() ? static_cast<uint16_t>(image[at] | image[at + 1] << 8) : 0;
}

// Writes the low byte first, as word reads it. The caller must have room for both bytes.
void putWord(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

// The part [first, last) of count bytes from offset on that lies inside the surface.
struct InsideSurface {
    long first;
    long last;
};
// Example: offset −5 with count 10 gives [5, 10), and offset 63,995 with count 10 gives [0, 5).
// When no byte falls inside, first ≥ last, and callers then do nothing.
InsideSurface insideSurface(long offset, long count) {
    return {std::max(0L, -offset), std::min(count, SurfaceBytes - offset)};
}

// Copies count bytes to the surface from offset on, dropping whatever falls outside it.
void copyToSurface(Surface surface, long offset, const uint8_t* bytes, long count) {
    auto [first, last] = insideSurface(offset, count);
    if (first < last) std::copy(bytes + first, bytes + last, surface.begin() + offset + first);
}

void fillOnSurface(Surface surface, long offset, long count, uint8_t colour) {
    auto [first, last] = insideSurface(offset, count);
    if (first < last) std::fill(surface.begin() + offset + first, surface.begin() + offset + last, colour);
}

// Only the surface's own bounds are checked, not the row's.
void plotOnDisplay(Program& program, long x, long y, uint8_t colour) {
    fillOnSurface(displaySurface(program), 320L * y + x, 1, colour);
}

// The turning coin's views, as offsets into sparkleFrames: the pulse of sparkleAt (views 2..7, then
// back to 1, the full face) and the cycle of sparkleStep (indexed by the countdown modulo 12).
constexpr std::array<uint16_t, 12> SparklePulseFrames = {171, 316, 425, 502, 611, 756, 611, 502, 425, 316, 171, 0};
// This is SparklePulseFrames turned by one place, so a countdown that is a multiple of 12 shows
// offset 0, the full face.
constexpr std::array<uint16_t, 12> SparkleCycle = {0, 171, 316, 425, 502, 611, 756, 611, 502, 425, 316, 171};

// An offset beyond the block gives an empty Sprite, which draws nothing.
ImageBytes sparkleFrame(Program& program, uint16_t offset) {
    std::span<const uint8_t> block = program.resident.sparkleFrames.bytes();
    return offset < block.size() ? block.subspan(offset) : ImageBytes{};
}

}  // namespace

namespace {

// drawSprite without the runs whose row lies at or below limitY.
void drawSpriteRunsAbove(long limitY, int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored) {
    // Byte 0 is the Sprite's rightmost column W, which mirroring needs.
    if (sprite.empty()) return;
    const long rightmost = sprite[0];
    forEachSpriteRun(sprite, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        if (y + row >= limitY) return;
        long rowStart = 320L * (y + row);
        if (!mirrored) {
            copyToSurface(surface, rowStart + x + column, pixels.data(), static_cast<long>(pixels.size()));
            return;
        }
        // Sprite column c lands on x + W − c, so the mirrored image covers the same columns.
        long start = rowStart + x + rightmost - column;
        // The pixels go leftward one by one, so the run is reversed. For example, with W = 10,
        // column 2 and three pixels, they land at x + 8, x + 7 and x + 6.
        for (std::size_t k = 0; k < pixels.size(); ++k) fillOnSurface(surface, start - static_cast<long>(k), 1, pixels[k]);
    });
}

}  // namespace

void drawSprite(int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored) {
    // No row reaches the largest long, so every run is drawn.
    drawSpriteRunsAbove(std::numeric_limits<long>::max(), x, y, sprite, surface, mirrored);
}

void drawSpriteAbove(int16_t limitY, int16_t x, int16_t y, ImageBytes sprite, Surface surface, bool mirrored) {
    drawSpriteRunsAbove(limitY, x, y, sprite, surface, mirrored);
}

// Clips each run to columns 0..319 of its own row, so a run never spills onto a neighbouring row.
// For example, sx = −3 with 10 pixels drops 3 and draws 7 from column 0. sx = 315 with 10 pixels
// draws 5. A run wholly off the row is skipped.
void drawSpriteClipped(int16_t x, int16_t y, ImageBytes sprite, Surface surface) {
    forEachSpriteRun(sprite, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        long sx = x + column;
        long length = static_cast<long>(pixels.size());
        long skipped = 0;
        if (sx >= 0 && sx + length <= ScreenWidth) {
        } else if (sx < 0 && sx + length > 0) {
            skipped = -sx;
            sx = 0;
        } else if (sx < ScreenWidth && sx + length > ScreenWidth) {
            length = ScreenWidth - sx;
        } else {
            return;
        }
        copyToSurface(surface, 320L * (y + row) + sx, pixels.data() + skipped, length - skipped);
    });
}

void drawClippedRight(int16_t x, int16_t y, ImageBytes sprite, Surface surface) {
    constexpr long RightmostColumn = 290;
    forEachSpriteRun(sprite, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        long sx = x + column;
        if (sx > RightmostColumn) return;
        // For example, sx = 288 with 10 pixels keeps 3, for columns 288..290.
        long length = std::min(static_cast<long>(pixels.size()), RightmostColumn - sx + 1);
        copyToSurface(surface, 320L * (y + row) + sx, pixels.data(), length);
    });
}

void putPicture(int16_t x, int16_t y, ImageBytes picture, Surface surface) {
    long width = word(picture, 0) + 1L;
    long rows = word(picture, 2) + 1L;
    // Only the right edge is clipped: a picture that ends exactly at column 319 is copied whole.
    long length = x + width > 319 ? 320L - x : width;
    if (length <= 0) return;
    for (long i = 0; i < rows; ++i) {
        std::size_t from = 4 + static_cast<std::size_t>(width * i);
        // A block shorter than its header claims ends the drawing at the block's end.
        if (from >= picture.size()) return;
        long available = std::min<long>(length, static_cast<long>(picture.size() - from));
        copyToSurface(surface, 320L * (y + i) + x, picture.data() + from, available);
    }
}

void drawPictureTransparent(int16_t x, int16_t y, ImageBytes picture, Surface surface) {
    const long width = word(picture, 0) + 1L;
    const long rows = word(picture, 2) + 1L;
    for (long i = 0; i < rows; ++i) {
        for (long j = 0; j < width; ++j) {
            const std::size_t from = 4 + static_cast<std::size_t>(width * i + j);
            if (from >= picture.size()) return;
            // Colour 0 is the transparent one.
            if (picture[from] != 0) fillOnSurface(surface, 320L * (y + i) + x + j, 1, picture[from]);
        }
    }
}

uint16_t pictureBlockSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // The width is rounded up to a multiple of 8, and 6 is added. A 13×13 area takes 13·16 + 6 =
    // 214 bytes, and the whole screen takes 200·320 + 6 = 64,006.
    return static_cast<uint16_t>((y2 - y1 + 1) * (((x2 - x1) / 8 + 1) * 8) + 6);
}

Block grabPicture(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Block block = allocateFromHeap(program, pictureBlockSize(x1, y1, x2, y2));
    std::span<uint8_t> bytes = block.bytes();
    const long blockSize = static_cast<long>(bytes.size());
    // A block too small even for the header gets nothing written.
    if (blockSize < 4) return block;
    putWord(bytes, 0, static_cast<uint16_t>(x2 - x1));
    putWord(bytes, 2, static_cast<uint16_t>(y2 - y1));
    Surface display = displaySurface(program);
    const long width = x2 - x1 + 1L;
    for (long i = 0; i <= y2 - y1; ++i) {
        // Rows are stored at the true width as stride, not the rounded one, which leaves the
        // rounding as spare room at the end.
        long to = 4 + width * i;
        if (to >= blockSize) break;
        long from = 320L * (y1 + i) + x1;
        // Stops at the block's end. Any part of the source row that lies off the surface is left
        // unwritten in the block.
        auto [first, last] = insideSurface(from, std::min(width, blockSize - to));
        if (first < last) std::copy(display.begin() + from + first, display.begin() + from + last, bytes.begin() + to + first);
    }
    return block;
}

void drawHLine(Program& program, int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
    // The ends must be in order: with x2 < x1 the count is negative and nothing is drawn.
    fillOnSurface(displaySurface(program), 320L * y + x1, x2 - x1 + 1L, colour);
}

void drawVLine(Program& program, int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    for (long y = y1; y <= y2; ++y) plotOnDisplay(program, x, y, colour);
}

void drawLine(Surface surface, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    const int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return;
    auto plot = [&](long x, long y) { fillOnSurface(surface, 320L * y + x, 1, colour); };
    if (std::abs(dx) > std::abs(dy)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double slope = static_cast<double>(dy) / dx;
        // For example, (0,0)–(10,3) has a slope of 0.3, and at x = 5 it plots y = lround(1.5) = 2.
        for (long x = x1; x <= x2; ++x) plot(x, y1 + std::lround(slope * (x - x1)));
    } else {
        // The end points are not swapped: going up, y − y1 is negative and so is the step in x.
        const double slope = static_cast<double>(dx) / dy;
        // For example, (0,10)–(2,0) has a slope of −0.2, and at y = 0 it plots x = lround(2.0) =
        // 2.
        for (long y = std::min(y1, y2); y <= std::max(y1, y2); ++y) plot(x1 + std::lround(slope * (y - y1)), y);
    }
}

void drawLine(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    drawLine(displaySurface(program), x1, y1, x2, y2, colour);
}

void drawBox(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, bool filled) {
    // Sorting the corners first keeps each drawHLine call in x1 ≤ x2 order.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (filled) {
        for (long y = y1; y <= y2; ++y) drawHLine(program, x1, x2, static_cast<int16_t>(y), colour);
        return;
    }
    drawHLine(program, x1, x2, y1, colour);
    drawHLine(program, x1, x2, y2, colour);
    drawVLine(program, x1, y1, y2, colour);
    drawVLine(program, x2, y1, y2, colour);
}

void sparkleAt(Program& program, int16_t x, int16_t y, int16_t delayUnit, int16_t repeats, bool keep) {
    Surface display = displaySurface(program);
    // The corners are inclusive, so this saves 13×13 pixels, the area the coin covers.
    Block saved = grabPicture(program, x, y, static_cast<int16_t>(x + 12), static_cast<int16_t>(y + 12));
    for (int i = 1; i <= repeats; ++i) {
        for (uint16_t frame : SparklePulseFrames) {
            // Restoring the saved background first stops the views from piling up.
            putPicture(x, y, saved.bytes(), display);
            drawSprite(x, y, sparkleFrame(program, frame), display, false);
            // Each repetition turns more slowly than the one before.
            waitMilliseconds(program, static_cast<int16_t>(delayUnit * i));
        }
    }
    // The last pulse view is offset 0, so when keep is set the full face stays on the display.
    if (!keep) putPicture(x, y, saved.bytes(), display);
    saved.free();
}

void sparkleStep(Program& program) {
    SparkleState& sparkle = program.sparkle;
    // The view is drawn on the work surface only, so it is seen for this step alone.
    drawSprite(sparkle.x, sparkle.y, sparkleFrame(program, SparkleCycle[sparkle.countdown % 12]),
               workSurface(program), false);
    --sparkle.countdown;
    // The last step leaves the coin's full face in the scene.
    if (sparkle.countdown == 0)
        drawSprite(sparkle.x, sparkle.y, sparkleFrame(program, SparkleCycle[0]), backgroundPixels(program), false);
}

}  // namespace numora

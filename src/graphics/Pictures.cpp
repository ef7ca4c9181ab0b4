#include "graphics/Pictures.h"

#include <algorithm>

#include "shell/Program.h"

namespace numora {

namespace {

uint16_t word(ImageBytes image, std::size_t at) {
    return at + 1 < image.size() ? static_cast<uint16_t>(image[at] | image[at + 1] << 8) : 0;
}

// Copies count bytes to the surface from offset on, dropping whatever falls outside it.
void copyToSurface(Surface surface, long offset, const uint8_t* bytes, long count) {
    long first = std::max(0L, -offset);
    long last = std::min(count, static_cast<long>(ScreenBytes) - offset);
    if (first < last) std::copy(bytes + first, bytes + last, surface.begin() + offset + first);
}

void fillOnSurface(Surface surface, long offset, long count, uint8_t colour) {
    long first = std::max(0L, offset);
    long last = std::min(offset + count, static_cast<long>(ScreenBytes));
    if (first < last) std::fill(surface.begin() + first, surface.begin() + last, colour);
}

}  // namespace

void putPicture(int16_t x, int16_t y, ImageBytes picture, Surface surface) {
    if (picture.size() < 4) return;
    long width = word(picture, 0) + 1L;
    long rows = word(picture, 2) + 1L;
    long length = x + width > 319 ? 320L - x : width;
    if (length <= 0) return;
    for (long i = 0; i < rows; ++i) {
        std::size_t from = 4 + static_cast<std::size_t>(width * i);
        if (from >= picture.size()) return;
        long available = std::min<long>(length, static_cast<long>(picture.size() - from));
        copyToSurface(surface, 320L * (y + i) + x, picture.data() + from, available);
    }
}

uint16_t pictureBlockSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return static_cast<uint16_t>((y2 - y1 + 1) * (((x2 - x1) / 8 + 1) * 8) + 6);
}

Block grabPicture(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Block block = allocateFromHeap(program, pictureBlockSize(x1, y1, x2, y2));
    std::span<uint8_t> bytes = block.bytes();
    uint16_t width = static_cast<uint16_t>(x2 - x1), height = static_cast<uint16_t>(y2 - y1);
    bytes[0] = width & 0xFF;
    bytes[1] = width >> 8;
    bytes[2] = height & 0xFF;
    bytes[3] = height >> 8;
    Surface display = displaySurface(program);
    for (long row = y1, i = 0; row <= y2; ++row, ++i) {
        for (long column = x1; column <= x2; ++column) {
            std::size_t to = 4 + static_cast<std::size_t>((width + 1L) * i + (column - x1));
            long from = 320L * row + column;
            if (to < bytes.size() && from >= 0 && from < static_cast<long>(ScreenBytes)) bytes[to] = display[from];
        }
    }
    return block;
}

void drawHLine(Program& program, int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
    fillOnSurface(displaySurface(program), 320L * y + x1, x2 - x1 + 1L, colour);
}

void drawVLine(Program& program, int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    for (long y = y1; y <= y2; ++y) fillOnSurface(displaySurface(program), 320L * y + x, 1, colour);
}

void drawBox(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, bool filled) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (filled) {
        for (int y = y1; y <= y2; ++y) drawHLine(program, x1, x2, static_cast<int16_t>(y), colour);
        return;
    }
    drawHLine(program, x1, x2, y1, colour);
    drawHLine(program, x1, x2, y2, colour);
    drawVLine(program, x1, y1, y2, colour);
    drawVLine(program, x2, y1, y2, colour);
}

}  // namespace numora

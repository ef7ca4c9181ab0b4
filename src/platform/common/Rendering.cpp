/*
 * Turns the emulated screen into 8-bit RGB images: a text mode of character cells, a graphics mode
 * of palette indices, and a cursor drawn on text. It also converts PC text to UTF-8 through a
 * per-byte table.
 */
#include "platform/common/CommonMachine.h"

#include <algorithm>

namespace numora {

namespace {
// The sixteen text colours of the colour text mode, 8-bit RGB.
constexpr uint8_t TextColours[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
}  // namespace

// Each cell is two bytes, character then attribute. Each character is an 8x16 glyph from
// consoleFont, filling a 640x400 image.
std::array<uint8_t, 640 * 400 * 3> renderTextMode(std::span<const uint8_t, TextBytes> cells) {
    std::array<uint8_t, 640 * 400 * 3> image{};
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            std::size_t cell = (static_cast<std::size_t>(row) * TextColumns + column) * 2;
            const auto& glyph = consoleFont[cells[cell]];
            uint8_t attribute = cells[cell + 1];
            const uint8_t* fore = TextColours[attribute & 15];
            // The attribute's low four bits pick the foreground from all sixteen colours. Bits 4-6
            // pick the background from the first eight, and bit 7 is not used.
            const uint8_t* back = TextColours[(attribute >> 4) & 7];
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // Bit 7 of a glyph row is its leftmost pixel.
                    bool on = (glyph[y] >> (7 - x)) & 1;
                    uint8_t* pixel = &image[((row * 16 + y) * 640 + column * 8 + x) * 3];
                    const uint8_t* colour = on ? fore : back;
                    pixel[0] = colour[0];
                    pixel[1] = colour[1];
                    pixel[2] = colour[2];
                }
            }
        }
    }
    return image;
}

void drawTextCursor(std::array<uint8_t, 640 * 400 * 3>& image, int column, int row) {
    // Positions off the screen are pulled to its nearest edge rather than skipped.
    column = std::clamp(column, 0, TextColumns - 1);
    row = std::clamp(row, 0, TextRows - 1);
    const uint8_t* grey = TextColours[7];
    // The cursor fills the bottom two pixel rows of its cell, in colour 7.
    for (int y = 14; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            std::copy(grey, grey + 3, &image[((row * 16 + y) * 640 + column * 8 + x) * 3]);
}

std::array<uint8_t, ScreenBytes * 3> renderGraphicsMode(std::span<const uint8_t, ScreenBytes> pixels,
                                                        const RgbPalette& dac) {
    std::array<uint8_t, ScreenBytes * 3> image{};
    for (std::size_t i = 0; i < ScreenBytes; ++i) {
        for (int k = 0; k < 3; ++k) {
            uint8_t v = dac[pixels[i] * 3 + k];
            // Expands each 6-bit palette value to 8 bits by shifting left two and repeating its
            // top two bits below: 63 gives 252|3 = 255, 32 gives 128|2 = 130.
            image[i * 3 + k] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
    }
    return image;
}

std::string pcTextToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    // One byte may become several UTF-8 bytes, so the reserve is only a lower bound.
    for (char c : text) utf8 += pcCharacterUtf8[static_cast<uint8_t>(c)];
    return utf8;
}

}  // namespace numora

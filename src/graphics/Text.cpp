/*
 * Draws and measures text in fonts whose glyphs are Sprites, found through the offset table at the
 * start of the font block. Every routine walks the text character by character: glyphOf finds the
 * glyph, drawSprite or a pixel callback draws it, and advanceOf moves x on. Centring subtracts
 * half of fontTextWidth, which uses the same advances, so measuring and drawing agree. The edged
 * text draws twice: edge first, ink second.
 */
#include "graphics/Text.h"

#include "program/Program.h"

namespace numora {

ImageBytes glyphOf(ImageBytes font, uint8_t code) {
    // Code 65 reads its offset from bytes 130 and 131.
    std::size_t entry = 2u * code;
    if (entry + 1 >= font.size()) return {};
    std::size_t offset = font[entry] | font[entry + 1] << 8;
    if (offset == 0 || offset >= font.size()) return {};
    return font.subspan(offset);
}

namespace {

uint16_t advanceOf(ImageBytes glyph, FontAdvance advance) {
    // glyph[0] is the rightmost column, width − 1. For example, 6 in the large font advances by 7,
    // and a missing glyph advances by 8.
    return glyph.empty() ? advance.missingAdvance : static_cast<uint16_t>(glyph[0] + advance.presentExtra);
}

void plotInside(Surface surface, long x, long y, uint8_t colour) {
    // Checks x and y separately, so a pixel past the row's end is dropped instead of landing on
    // the next row.
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) surface[ScreenWidth * y + x] = colour;
}

// Calls plot(x, y) for every pixel of the text's glyphs, placed as drawFontText places them.
template <typename Plot>
void forEachTextPixel(ImageBytes font, FontAdvance advance, int16_t x, int16_t y, std::string_view text, bool centred,
                      Plot plot) {
    // Centring uses the same integer halving as drawFontText, so the edge and ink line up with
    // plain text.
    long left = centred ? x - fontTextWidth(font, advance, text) / 2 : x;
    for (char character : text) {
        ImageBytes glyph = glyphOf(font, static_cast<uint8_t>(character));
        forEachSpriteRun(glyph, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
            for (std::size_t k = 0; k < pixels.size(); ++k) plot(left + column + static_cast<long>(k), long{y} + row);
        });
        left += advanceOf(glyph, advance);
    }
}

}  // namespace

uint16_t fontTextWidth(ImageBytes font, FontAdvance advance, std::string_view text) {
    uint16_t width = 0;
    // The extra spacing after the last character counts toward the width as well.
    for (char character : text) width += advanceOf(glyphOf(font, static_cast<uint8_t>(character)), advance);
    return width;
}

void drawFontText(ImageBytes font, FontAdvance advance, int16_t x, int16_t y, std::string_view text, Surface surface,
                  bool centred) {
    // Integer division: a width of 25 moves x left by 12.
    if (centred) x = static_cast<int16_t>(x - fontTextWidth(font, advance, text) / 2);
    for (char character : text) {
        ImageBytes glyph = glyphOf(font, static_cast<uint8_t>(character));
        // A missing glyph draws nothing but still advances.
        if (!glyph.empty()) drawSprite(x, y, glyph, surface, false);
        x = static_cast<int16_t>(x + advanceOf(glyph, advance));
    }
}

uint16_t textWidth(Program& program, std::string_view text) {
    return fontTextWidth(program.resident.largeFont.bytes(), LargeFontAdvance, text);
}

uint16_t smallTextWidth(Program& program, std::string_view text) {
    return fontTextWidth(program.resident.smallFont.bytes(), SmallFontAdvance, text);
}

void drawText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred) {
    drawFontText(program.resident.largeFont.bytes(), LargeFontAdvance, x, y, text, surface, centred);
}

void drawSmallText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred) {
    drawFontText(program.resident.smallFont.bytes(), SmallFontAdvance, x, y, text, surface, centred);
}

void drawEdgedSmallText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred,
                        EdgedInk colours) {
    const ImageBytes font = program.resident.smallFont.bytes();
    forEachTextPixel(font, SmallFontAdvance, x, y, text, centred, [&](long px, long py) {
        // Each glyph pixel paints its whole 3×3 neighbourhood in the edge colour.
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx) plotInside(surface, px + dx, py + dy, colours.edge);
    });
    // The ink pass comes second, so it covers the edge wherever the letters themselves lie.
    forEachTextPixel(font, SmallFontAdvance, x, y, text, centred,
                     [&](long px, long py) { plotInside(surface, px, py, colours.ink); });
}

std::string integerToText(int16_t n) { return std::to_string(n); }

}  // namespace numora

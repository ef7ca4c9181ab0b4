#pragma once
// Text on the graphics screen in the two resident fonts, whose glyphs are Sprites, and numbers as text.
//
// A FontBlock starts with 256 little-endian 16-bit glyph offsets, one per character code, counted
// from the block's start; 0 means the font has no glyph for that code. A glyph offset that points
// outside the block is taken as no glyph as well (drawn as nothing, advancing as a missing glyph),
// so a damaged font never makes the program read past its block.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Display.h"
#include "graphics/Pictures.h"

namespace numora {

struct Program;

// How far x moves after a character: a present glyph's width − 1 plus presentExtra, or missingAdvance.
struct FontAdvance {
    uint8_t presentExtra;
    uint8_t missingAdvance;
};
inline constexpr FontAdvance LargeFontAdvance{1, 8};
inline constexpr FontAdvance SmallFontAdvance{0, 5};

// The glyph Sprite of a character code, or nothing when the font has none inside its block.
ImageBytes glyphOf(ImageBytes font, uint8_t code);
// Any font block with its advance rule; the program's own fonts go through the routines below.
uint16_t fontTextWidth(ImageBytes font, FontAdvance advance, std::string_view text);
void drawFontText(ImageBytes font, FontAdvance advance, int16_t x, int16_t y, std::string_view text, Surface surface,
                  bool centred);

uint16_t textWidth(Program& program, std::string_view text);
uint16_t smallTextWidth(Program& program, std::string_view text);
// y is the top of the glyph boxes; centred draws the text's middle at x.
void drawText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred);
void drawSmallText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface,
                   bool centred);
// Small text whose every glyph pixel is drawn in ink, with a one-pixel edge all round (every pixel
// next to a letter, diagonals included, that is not itself a letter): it reads on any picture.
struct EdgedInk {
    uint8_t ink;
    uint8_t edge;
};
void drawEdgedSmallText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred,
                        EdgedInk colours);
// Decimal text of n, with a minus sign when negative and no leading blanks or zeros.
std::string integerToText(int16_t n);

}  // namespace numora

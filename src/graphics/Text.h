#pragma once
// Text on the graphics screen in the two resident fonts, whose glyphs are Sprites, and numbers as text.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Display.h"

namespace numora {

struct Program;

uint16_t textWidth(Program& program, std::string_view text);
uint16_t smallTextWidth(Program& program, std::string_view text);
void drawText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface, bool centred);
void drawSmallText(Program& program, int16_t x, int16_t y, std::string_view text, Surface surface,
                   bool centred);
// Decimal text of n, with a minus sign when negative and no leading blanks or zeros.
std::string integerToText(int16_t n);

}  // namespace numora

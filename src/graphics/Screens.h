#pragma once
// Full screens stored compressed (PCX) in QIL1S.DAT, each with its palette, and the screenshot file.

#include <array>
#include <cstdint>
#include <span>

#include "graphics/Display.h"
#include "resources/CheckedFile.h"
#include "resources/Memory.h"

namespace numora {

struct Program;

inline constexpr const char* ScreensFileName = "QIL1S.DAT";
inline constexpr std::array<FileBlock, 18> ScreenEntries = {{
    {0, 1},          {1, 24543},      {24544, 26590},  {51134, 26075},  {77209, 1},      {77210, 47700},
    {124910, 42634}, {167544, 21065}, {188609, 27665}, {216274, 1},     {216275, 18942}, {235217, 19704},
    {254921, 45054}, {299975, 46282}, {346257, 16776}, {363033, 25678}, {388711, 20130}, {408841, 24857},
}};
inline constexpr std::size_t PcxHeaderSize = 128;

// Unpacks screen n (1..18) into picture, a 64,006-byte block, and sets screenPalette.
void loadScreen(Program& program, uint8_t n, Block& picture);
// Decodes 200 lines of 320 pixels from source byte 128 on. A line stops at its end and the whole
// decoding at the end of the source; pixels the source does not reach keep their value.
void unpackScreen(std::span<const uint8_t> source, Surface pixels);
// Puts screen n on the display under a black palette, ready for a fade-in; screenPalette holds its
// palette afterwards.
void showFullScreen(Program& program, uint8_t n);
// Writes SCREEN.VGA: the display as a Picture block, then screenPalette.
void saveScreenshot(Program& program);

}  // namespace numora

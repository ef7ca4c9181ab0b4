#pragma once
// Compressed full screens: a PCX file of 320x200 pixels, 8 bits in one plane, run-length coded
// line by line, its 256-colour palette (8-bit components) in the last 768 bytes of the entry.

#include <array>
#include <string>

#include "Formats.h"

namespace numora::assets {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr std::size_t PcxHeaderBytes = 128;
inline constexpr std::size_t PcxPaletteBytes = 768;

// 256 entries of 6-bit red, green, blue, as the program's palettes hold them.
using Palette6 = std::array<uint8_t, 768>;

// An entry of exactly entrySize bytes: header, coded lines, zero padding, the palette marker and
// the palette. Throws AssetError naming the asset when the coded lines do not fit.
Bytes encodePcx(const IndexedImage& screen, const Palette6& palette, std::size_t entrySize, const std::string& asset);
// The coded lines alone, from byte 128 on (what the program's screen decoder reads).
Bytes encodePcxLines(const IndexedImage& screen);

struct DecodedScreen {
    IndexedImage image;
    Palette6 palette{};  // converted back to 6-bit values
    std::string fault;
};
// Decodes an entry strictly: every line exactly 320 pixels with no run crossing its end, and every
// coded byte before the palette.
DecodedScreen decodePcx(const Bytes& entry);

}  // namespace numora::assets

#pragma once
// A palette source: 256 lines "index red green blue role name" with 6-bit components. Entries whose
// role is "art" are the ones drawings are mapped onto; the others keep the roles the program gives them.

#include <filesystem>
#include <string>

#include "Pcx.h"

namespace numora::assets {

struct ColourRange {
    int first = 0;
    int last = 255;
    bool contains(int index) const { return index >= first && index <= last; }
    std::string text() const { return std::to_string(first) + "-" + std::to_string(last); }
};

struct PaletteSource {
    Palette6 colours{};
    std::array<bool, 256> art{};
    std::array<std::string, 256> names;
};

PaletteSource readPaletteSource(const std::filesystem::path& file);

// The nearest art entry of the range to an 8-bit colour (the other entries are reached only through
// an asset's explicit colour map). Throws AssetError when the range holds no art entry.
uint8_t nearestIndex(const PaletteSource& palette, ColourRange range, uint8_t red, uint8_t green, uint8_t blue,
                     const std::string& asset);

}  // namespace numora::assets

#pragma once
// The editable sources and what they become:
// - pixel art (.txt): a legend mapping characters to palette indices, then one text row per pixel row;
// - fonts (.font): the same legend, then one pixel-art grid per character;
// - drawings (.svg): rasterised without anti-aliasing and mapped onto the palette;
// - placeholders (.box): a labelled box of a given size, standing in for art still to be drawn;
// - text screens (.screen): 25 rows of 80 characters with colour markup.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "Formats.h"
#include "PaletteSource.h"

namespace numora::assets {

using Glyphs = std::map<uint8_t, IndexedImage>;

struct SourceContext {
    const PaletteSource* palette = nullptr;  // for mapping drawings
    ColourRange range;                       // indices the asset may use
    std::map<uint32_t, uint8_t> colourMap;   // 0xRRGGBB of a drawing -> index, before nearest matching
    const Glyphs* labelFont = nullptr;       // for the labels of placeholders
};

bool isPlaceholderSource(const std::filesystem::path& file);
// The description line of a placeholder (what the real art is to show).
std::string placeholderDescription(const std::filesystem::path& file);

// Any image source by its extension; checks every index against the context's range.
IndexedImage loadImageSource(const std::filesystem::path& file, const SourceContext& context, const std::string& asset);
Glyphs loadFontSource(const std::filesystem::path& file, const SourceContext& context, const std::string& asset);
// The 4,000 bytes of a text screen: character and attribute for each of the 80x25 cells.
Bytes compileTextScreen(const std::filesystem::path& file, const std::string& asset);

// Draws text with a font's glyphs (advance: glyph width + extra) and returns its width.
int drawGlyphText(IndexedImage& target, const Glyphs& font, int x, int y, const std::string& text, int extraAdvance,
                  int missingAdvance, int16_t recolour = IndexedImage::Transparent);
int glyphTextWidth(const Glyphs& font, const std::string& text, int extraAdvance, int missingAdvance);

}  // namespace numora::assets

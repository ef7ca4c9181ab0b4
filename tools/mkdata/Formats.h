#pragma once
// The program's image formats: Sprite (runs of opaque pixels, end mark 255), Picture (a plain
// rectangle behind a width and height header) and FontBlock (256 glyph offsets, then glyph Sprites).
// Encoders throw AssetError naming the asset; decoders describe what is wrong with a block instead.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Image.h"

namespace numora::assets {

using Bytes = std::vector<uint8_t>;

inline constexpr int MaxSpriteWidth = 255;
inline constexpr int MaxSpriteHeight = 256;
inline constexpr uint8_t SpriteEndMark = 255;
inline constexpr std::size_t FontTableSize = 512;

Bytes encodeSprite(const IndexedImage& image, const std::string& asset);
// Transparent pixels become colour 0.
Bytes encodePicture(const IndexedImage& image, const std::string& asset);
Bytes encodeFontBlock(const std::map<uint8_t, IndexedImage>& glyphs, const std::string& asset);

// A decoded image, or the fault that stopped decoding (the image is then what was read up to it).
struct Decoded {
    IndexedImage image;
    std::string fault;  // empty when the block is sound
    std::size_t used = 0;  // bytes up to and including the end mark (Sprites) or the last pixel (Pictures)
};

// Reads a Sprite from the start of block; every run must lie inside the block and inside the
// Sprite's own width and height, and the end mark must come before the block ends.
Decoded decodeSprite(const Bytes& block);
Decoded decodePicture(const Bytes& block);
// The glyphs of a FontBlock by character code, or the first fault.
struct DecodedFont {
    std::map<uint8_t, IndexedImage> glyphs;
    std::string fault;
};
DecodedFont decodeFontBlock(const Bytes& block);

}  // namespace numora::assets

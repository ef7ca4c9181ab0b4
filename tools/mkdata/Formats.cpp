/*
 * Encodes and decodes the three block formats. A Sprite is a width-1 and height-1 header, then
 * runs of opaque pixels, each given as column, row, length and that many palette indices, ended by
 * 255. A Picture is a 16-bit little-endian width-1 and height-1, then one byte per pixel. A
 * FontBlock is a 512-byte table of 16-bit offsets, one per character code, followed by each
 * glyph's Sprite. Encoders throw on input the format cannot hold. Decoders return a fault and the
 * partial image, so the contact sheet and the checks can report damaged blocks without stopping.
 */
#include "Formats.h"

#include <algorithm>

#include "AssetError.h"

namespace numora::assets {

Bytes encodeSprite(const IndexedImage& image, const std::string& asset) {
    if (image.width < 1 || image.height < 1 || image.width > MaxSpriteWidth || image.height > MaxSpriteHeight)
        throw AssetError(asset + ": a Sprite is at most " + std::to_string(MaxSpriteWidth) + "x" +
                         std::to_string(MaxSpriteHeight) + " pixels, this one is " + std::to_string(image.width) +
                         "x" + std::to_string(image.height));
    // Sizes are stored less one, so a height of 256 fits in a byte. Width is capped at 255 so that
    // a run's column never reaches the end mark value.
    Bytes out{uint8_t(image.width - 1), uint8_t(image.height - 1)};
    for (int y = 0; y < image.height; ++y) {
        int x = 0;
        while (x < image.width) {
            if (image.at(x, y) == IndexedImage::Transparent) {
                ++x;
                continue;
            }
            int start = x;
            while (x < image.width && image.at(x, y) != IndexedImage::Transparent) ++x;
            // Each horizontal span of opaque pixels becomes one run. Opaque pixels at x=2..4 on
            // row 3 give 2,3,3 followed by three indices.
            out.insert(out.end(), {uint8_t(start), uint8_t(y), uint8_t(x - start)});
            for (int i = start; i < x; ++i) out.push_back(uint8_t(image.at(i, y)));
        }
    }
    // Only the header was written, meaning no pixel was opaque. The decoder always reads the first
    // byte after the header as a run, so this format cannot represent an empty Sprite.
    if (out.size() == 2) throw AssetError(asset + ": a Sprite needs at least one opaque pixel");
    out.push_back(SpriteEndMark);
    return out;
}

Bytes encodePicture(const IndexedImage& image, const std::string& asset) {
    if (image.width < 1 || image.height < 1 || image.width > 65536 || image.height > 65536)
        throw AssetError(asset + ": a Picture of " + std::to_string(image.width) + "x" +
                         std::to_string(image.height) + " pixels cannot be stored");
    // The header stores width-1 and height-1 as little-endian 16-bit values, which is why 65536 is
    // the limit.
    Bytes out{uint8_t((image.width - 1) & 0xFF), uint8_t((image.width - 1) >> 8), uint8_t((image.height - 1) & 0xFF),
              uint8_t((image.height - 1) >> 8)};
    for (int16_t pixel : image.pixels) out.push_back(pixel == IndexedImage::Transparent ? 0 : uint8_t(pixel));
    return out;
}

Bytes encodeFontBlock(const std::map<uint8_t, IndexedImage>& glyphs, const std::string& asset) {
    // The table starts zeroed, and an offset of 0 means there is no glyph. No glyph can start
    // below 512, so 0 is never a real offset.
    Bytes out(FontTableSize, 0);
    for (const auto& [code, glyph] : glyphs) {
        std::size_t offset = out.size();
        // Only a glyph's start must be addressable, so the last glyph may run past 65,535. The map
        // yields codes in ascending order, which lays the glyphs out in code order.
        if (offset > 0xFFFF)
            throw AssetError(asset + ": the glyph of character " + std::to_string(code) +
                             " starts beyond the 65,535 bytes a font table can address");
        Bytes sprite = encodeSprite(glyph, asset + " (character " + std::to_string(code) + ")");
        out[2 * code] = uint8_t(offset & 0xFF);
        out[2 * code + 1] = uint8_t(offset >> 8);
        out.insert(out.end(), sprite.begin(), sprite.end());
    }
    return out;
}

Decoded decodeSprite(const Bytes& block) {
    Decoded result;
    if (block.size() < 3) {
        result.fault = "a Sprite needs at least 3 bytes, the block has " + std::to_string(block.size());
        return result;
    }
    int width = block[0] + 1, height = block[1] + 1;
    result.image = IndexedImage(width, height);
    std::size_t i = 2;
    bool first = true;
    while (true) {
        if (i >= block.size()) {
            result.fault = "no end mark before the end of the block";
            return result;
        }
        // The end mark is tested only after the first run. A byte of 255 in a run's column
        // position would otherwise end the Sprite early.
        if (!first && block[i] == SpriteEndMark) {
            result.used = i + 1;
            return result;
        }
        first = false;
        if (i + 3 > block.size()) {
            result.fault = "run header at byte " + std::to_string(i) + " overruns the block";
            return result;
        }
        int column = block[i], row = block[i + 1], length = block[i + 2];
        if (length == 0) {
            result.fault = "run of length 0 at byte " + std::to_string(i);
            return result;
        }
        if (i + 3 + length > block.size()) {
            result.fault = "run at byte " + std::to_string(i) + " overruns the block";
            return result;
        }
        // The run must lie inside the header's box. Otherwise the image writes below would go
        // outside the pixels vector.
        if (column + length > width || row >= height) {
            result.fault = "run at byte " + std::to_string(i) + " lies outside the Sprite's " + std::to_string(width) +
                           "x" + std::to_string(height) + " box";
            return result;
        }
        for (int k = 0; k < length; ++k) result.image.at(column + k, row) = block[i + 3 + k];
        i += 3 + length;
    }
}

Decoded decodePicture(const Bytes& block) {
    Decoded result;
    if (block.size() < 4) {
        result.fault = "a Picture needs a 4-byte header";
        return result;
    }
    int width = (block[0] | block[1] << 8) + 1, height = (block[2] | block[3] << 8) + 1;
    // For example, a 320x200 Picture needs 4 + 64000 = 64004 bytes. Index 0 comes back as colour
    // 0, not as Transparent.
    std::size_t needed = 4 + std::size_t(width) * height;
    if (needed > block.size()) {
        result.fault = "a " + std::to_string(width) + "x" + std::to_string(height) + " Picture needs " +
                       std::to_string(needed) + " bytes, the block has " + std::to_string(block.size());
        return result;
    }
    result.image = IndexedImage(width, height);
    for (std::size_t p = 0; p < result.image.pixels.size(); ++p) result.image.pixels[p] = block[4 + p];
    result.used = needed;
    return result;
}

DecodedFont decodeFontBlock(const Bytes& block) {
    DecodedFont result;
    if (block.size() < FontTableSize) {
        result.fault = "the glyph table needs 512 bytes, the block has " + std::to_string(block.size());
        return result;
    }
    for (int code = 0; code < 256; ++code) {
        std::size_t offset = block[2 * code] | block[2 * code + 1] << 8;
        if (offset == 0) continue;
        if (offset < FontTableSize || offset >= block.size()) {
            result.fault = "the table entry of character " + std::to_string(code) + " (" + std::to_string(offset) +
                           ") lies outside the glyphs of the block";
            return result;
        }
        // Each glyph is decoded from its offset to the end of the block. decodeSprite stops at the
        // end mark, so the glyphs that follow do not matter.
        Decoded glyph = decodeSprite(Bytes(block.begin() + long(offset), block.end()));
        if (!glyph.fault.empty()) {
            result.fault = "glyph of character " + std::to_string(code) + ": " + glyph.fault;
            return result;
        }
        result.glyphs[uint8_t(code)] = glyph.image;
    }
    return result;
}

}  // namespace numora::assets

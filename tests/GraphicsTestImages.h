#pragma once
// Small Sprites, Pictures and fonts made byte by byte, and a surface with guard bytes around it, for
// the drawing tests.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "graphics/Display.h"

namespace numora::testing {

struct SpriteRun {
    uint8_t column;
    uint8_t row;
    std::vector<uint8_t> pixels;
};

// A Sprite: width − 1, height − 1, the runs, and the end mark 255.
inline std::vector<uint8_t> makeSprite(uint8_t widthLess1, uint8_t heightLess1, const std::vector<SpriteRun>& runs) {
    std::vector<uint8_t> bytes{widthLess1, heightLess1};
    for (const SpriteRun& run : runs) {
        bytes.insert(bytes.end(), {run.column, run.row, static_cast<uint8_t>(run.pixels.size())});
        std::copy(run.pixels.begin(), run.pixels.end(), std::back_inserter(bytes));
    }
    bytes.push_back(255);
    return bytes;
}

// A Picture whose pixel (x, y) is base + x + 16·y (modulo 256).
inline std::vector<uint8_t> makePicture(uint16_t width, uint16_t height, uint8_t base = 1) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>((width - 1) & 0xFF), static_cast<uint8_t>((width - 1) >> 8),
                               static_cast<uint8_t>((height - 1) & 0xFF), static_cast<uint8_t>((height - 1) >> 8)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bytes.push_back(static_cast<uint8_t>(base + x + 16 * y));
    return bytes;
}

// A FontBlock: the 256 glyph offsets, then the glyphs given by character code.
inline std::vector<uint8_t> makeFont(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& glyphs) {
    std::vector<uint8_t> bytes(512, 0);
    for (const auto& [code, glyph] : glyphs) {
        std::size_t offset = bytes.size();
        bytes[2 * code] = offset & 0xFF;
        bytes[2 * code + 1] = static_cast<uint8_t>(offset >> 8);
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
    return bytes;
}

// A surface inside a larger buffer: a write outside the surface lands in the guard bytes, which are
// wide enough to catch an offset that wrapped around by 65,536.
class GuardedSurface {
public:
    static constexpr std::size_t GuardBytes = 70000;
    static constexpr uint8_t GuardValue = 0xEE;

    explicit GuardedSurface(uint8_t background = 0) : bytes_(GuardBytes + ScreenBytes + GuardBytes, GuardValue) {
        std::fill_n(bytes_.begin() + GuardBytes, ScreenBytes, background);
    }
    Surface surface() { return Surface(bytes_.data() + GuardBytes, ScreenBytes); }
    uint8_t at(int x, int y) const { return bytes_[GuardBytes + 320 * y + x]; }
    // Columns of row y whose pixel differs from the background.
    std::vector<int> changedColumns(int y, uint8_t background = 0) const {
        std::vector<int> columns;
        for (int x = 0; x < ScreenWidth; ++x)
            if (at(x, y) != background) columns.push_back(x);
        return columns;
    }
    std::size_t changedPixels(uint8_t background = 0) const {
        return ScreenBytes - std::count(bytes_.begin() + GuardBytes, bytes_.begin() + GuardBytes + ScreenBytes,
                                        background);
    }
    bool guardsIntact() const {
        auto intact = [](auto from, auto to) { return std::all_of(from, to, [](uint8_t b) { return b == GuardValue; }); };
        return intact(bytes_.begin(), bytes_.begin() + GuardBytes) &&
               intact(bytes_.end() - GuardBytes, bytes_.end());
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace numora::testing

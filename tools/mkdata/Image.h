#pragma once
// A rectangle of palette indices in which some pixels may be transparent: what every source becomes
// before it is encoded, and what the decoders give back for the contact sheet and the checks.

#include <cstdint>
#include <vector>

namespace numora::assets {

struct IndexedImage {
    static constexpr int16_t Transparent = -1;

    int width = 0;
    int height = 0;
    std::vector<int16_t> pixels;  // row by row; a palette index 0..255 or Transparent

    IndexedImage() = default;
    IndexedImage(int w, int h, int16_t fill = Transparent) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    int16_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    int16_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Sets a pixel when it lies inside; drawing helpers rely on this to clip.
    void set(int x, int y, int16_t value) {
        if (contains(x, y)) at(x, y) = value;
    }
    // Copies the opaque pixels of other with its top-left corner at (x, y).
    void draw(const IndexedImage& other, int x, int y) {
        for (int j = 0; j < other.height; ++j)
            for (int i = 0; i < other.width; ++i)
                if (other.at(i, j) != Transparent) set(x + i, y + j, other.at(i, j));
    }
};

}  // namespace numora::assets

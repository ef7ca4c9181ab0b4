/*
 * Deals a tide's five pictures and numbers, finds the slot under a point, doubles a picture's
 * Sprite, fills a Sprite's silhouette with sand texture and tests a box for leftover sand.
 * doubleSprite and stampSand both walk the Sprite run by run through forEachSpriteRun.
 */
#include "areas/sandbrushing/BuriedPictures.h"

#include <algorithm>
#include <bitset>

#include "input/Random.h"

namespace numora {

namespace {
constexpr int TextureRows = 16;
constexpr uint8_t SpriteEndMark = 255;
constexpr int SpriteHeaderBytes = 2, RunHeaderBytes = 3;
}  // namespace

std::optional<int> slotAt(int16_t x, int16_t y) {
    std::optional<int> found;
    for (int s = 1; s <= SlotCount; ++s)
        if (slotBox(s).contains(x, y)) found = s;
    return found;
}

std::array<BuriedPicture, SlotCount> dealTide(Program& program) {
    std::bitset<BuriedPictureCount + 1> usedPictures;
    std::bitset<HighestBrushNumber + 1> usedNumbers;
    std::array<BuriedPicture, SlotCount> tide{};
    for (BuriedPicture& buried : tide) {
        // Both draws are repeated together until neither the picture nor the number is already in
        // the tide.
        do {
            randomInRange(program, buried.pictureNumber, 1, BuriedPictureCount);
            randomInRange(program, buried.number, 0, HighestBrushNumber);
        } while (usedPictures[buried.pictureNumber] || usedNumbers[buried.number]);
        usedPictures.set(buried.pictureNumber);
        usedNumbers.set(buried.number);
    }
    return tide;
}

void doubleSprite(ImageBytes source, std::span<uint8_t> target) {
    if (target.size() < SpriteHeaderBytes + 1) return;
    auto doubled = [](unsigned value) { return static_cast<uint8_t>(std::min(2 * value, 255u)); };
    std::size_t at = 0;
    // The two header bytes are doubled and capped at 255; a source too short for them gives 0.
    target[at++] = source.size() > 0 ? doubled(source[0]) : 0;
    target[at++] = source.size() > 1 ? doubled(source[1]) : 0;
    bool refused = false;
    forEachSpriteRun(source, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        const std::size_t length = 2 * pixels.size();
        // A doubled column must stay below the end mark so that a run never reads as the end:
        // column 127 gives 254, but 128 would give 256 and is refused.
        const bool fitsInBytes = 2 * column < SpriteEndMark && 2 * row <= 255 && length <= 255;
        // The extra byte keeps room for the end mark; once a run is refused, every later run is
        // skipped too.
        refused = refused || !fitsInBytes || at + RunHeaderBytes + length + 1 > target.size();
        if (refused) return;
        target[at++] = static_cast<uint8_t>(2 * column);
        target[at++] = static_cast<uint8_t>(2 * row);
        target[at++] = static_cast<uint8_t>(length);
        for (uint8_t pixel : pixels) {
            target[at++] = pixel;
            target[at++] = pixel;
        }
    });
    // The initial size check and the reserved byte keep this write inside target.
    target[at] = SpriteEndMark;
}

void stampSand(int16_t x, int16_t y, ImageBytes sprite, ImageBytes texture, Surface surface) {
    if (texture.size() < 4) return;
    // The texture's width is its first two bytes, low byte first, plus one; its pixels start after
    // a four-byte header.
    const long textureWidth = (texture[0] | texture[1] << 8) + 1L;
    forEachSpriteRun(sprite, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        const long screenRow = y + row;
        // Keeps negative screen rows in range: row -3 takes texture row 13.
        const long textureRow = ((screenRow % TextureRows) + TextureRows) % TextureRows;
        const long from = 4 + textureRow * textureWidth + column;
        const long to = 320L * screenRow + x + column;
        for (long k = 0; k < static_cast<long>(pixels.size()); ++k) {
            if (from + k >= static_cast<long>(texture.size())) return;
            if (to + k >= 0 && to + k < static_cast<long>(surface.size())) surface[to + k] = texture[from + k];
        }
    });
}

bool boxFreeOfSand(const SlotBox& box, int16_t& scanRow, const SandAt& sandAt) {
    int sandPixels = 0;
    for (int16_t y = scanRow; y <= box.bottom; ++y) {
        for (int16_t x = box.left; x <= box.right; ++x)
            if (sandAt(x, y) && ++sandPixels > UnseenSandPixels) return false;
        // Only rows scanned before any sand is found move scanRow, so the next call starts at the
        // last fully clean row.
        if (sandPixels == 0) scanRow = y;
    }
    return true;
}

}  // namespace numora

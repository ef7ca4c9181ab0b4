#pragma once
// What Sand Brushing knows about its buried pictures without a screen to show them: the five slots
// and their boxes, the number words, the tide of pictures and numbers, the brush a click takes, the
// doubled picture, its silhouette of sand and the test whether any sand is left on it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"

namespace numora {

struct Program;

inline constexpr int SlotCount = 5;
inline constexpr uint8_t HighestBrushNumber = 10;
inline constexpr uint8_t BuriedPictureCount = 60;
// Every palette index from this one up is sand: only the sand texture may use them.
inline constexpr uint8_t FirstSandColour = 250;
// The colours the area puts in place of the tints other areas use: the sand (6-bit red, green, blue).
struct SandColour {
    uint8_t index, red, green, blue;
};
inline constexpr std::array<SandColour, 5> SandColours = {
    {{250, 37, 33, 22}, {251, 43, 38, 26}, {252, 32, 28, 19}, {253, 26, 26, 27}, {254, 63, 63, 63}}};
// The number words: white letters edged in the large font's dark navy, neither of them sand, so that
// they read alike on the pale and the dark sand and on the picture under it.
inline constexpr EdgedInk WordColours{15, 16};
// A chosen picture's word is painted over with sand from its word row down, in this rectangle around
// its centre x.
inline constexpr int WordSandLeft = -24, WordSandWidth = 44, WordSandRows = 11;
// A word's letters start one row below its word row, so that its edge stays in the rows eraseWord
// paints over.
inline constexpr int16_t WordLettersBelowWordY = 1;
// A doubled picture is built in a block of this size.
inline constexpr uint16_t SlotImageSize = 4096;

inline constexpr std::array<std::string_view, HighestBrushNumber + 1> NumberWords = {
    "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};

// A slot's 100 x 80 box (corners inclusive) and where its word is written.
struct SlotBox {
    int16_t left, top, right, bottom;
    int16_t wordX, wordY;
    bool contains(int16_t x, int16_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Slot s (1..5): slots 1 to 3 side by side along the top, 4 and 5 below between them.
constexpr SlotBox slotBox(int s) {
    const int16_t left = static_cast<int16_t>(s <= 3 ? 108 * (s - 1) + 2 : 120 * (s - 4) + 80);
    const int16_t top = s <= 3 ? 2 : 86;
    const int16_t right = static_cast<int16_t>(left + 99), bottom = static_cast<int16_t>(top + 79);
    return {left, top, right, bottom, static_cast<int16_t>(left + (right - left) / 2),
            static_cast<int16_t>(top + (bottom - top) / 2 - 5)};
}

// The last slot whose box holds the point, edges included (the boxes do not overlap).
std::optional<int> slotAt(int16_t x, int16_t y);

// The brush a click at x takes from the bottom row: brush n lies from x = 29n - 7 to 29n + 21.
constexpr uint8_t brushNumberAt(int16_t x) { return static_cast<uint8_t>((x + 7) / 29); }

// One buried picture of a tide.
struct BuriedPicture {
    uint8_t pictureNumber;  // 1..60
    uint8_t number;         // 0..10
};
// Five pictures for the five slots, no picture and no number twice in the tide.
std::array<BuriedPicture, SlotCount> dealTide(Program& program);

// Writes into target the source Sprite at twice its width, every run doubled in place and in length,
// on every second row: drawn at y and at y + 1 it shows the picture at twice its size. A run that
// cannot be doubled within a byte, or that would not fit in target, ends the doubled Sprite there.
void doubleSprite(ImageBytes source, std::span<uint8_t> target);

// The silhouette of sprite drawn at (x, y) on surface, filled with the sand texture (a Picture): each
// run takes its pixels from texture row (y + row) mod 16, starting at texture column `column`.
void stampSand(int16_t x, int16_t y, ImageBytes sprite, ImageBytes texture, Surface surface);

// So few pixels of sand left in a box that a child sees a clean picture: the slivers a scribbling
// brush leaves on an outline's tip (2 to 10 pixels) pass, a tab of 17 on a bell's lip does not.
inline constexpr int UnseenSandPixels = 12;
// Whether a pixel the screen shows is sand still lying on a picture: the very pixel of the sand
// texture that was stamped there. A word written on the sand is never sand, whatever its colour.
constexpr bool isSandLeft(uint8_t shown, uint8_t stamped) { return shown >= FirstSandColour && shown == stamped; }
// Whether sand is left at a point of the screen.
using SandAt = std::function<bool(int16_t x, int16_t y)>;
// Looks at the slot's box from row scanRow down, each row from left to right, for sand; every row
// found clean before the first sand becomes scanRow. Returns whether the box is clean to its bottom
// but for at most UnseenSandPixels pixels.
bool boxFreeOfSand(const SlotBox& box, int16_t& scanRow, const SandAt& sandAt);

}  // namespace numora

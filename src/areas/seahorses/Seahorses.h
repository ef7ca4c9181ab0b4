#pragma once
// Area 2, Seahorses: the order of the numerals. Five seahorses drift, each in its own stretch of
// water, each with a number; problem n asks for the seahorse with n. The right one swims down to
// the n-th place of the row along the bottom, leaves its number there and swims home while a whale
// swims in, turns and swims out. Here are the visit's entry and the tables and rules it follows.

#include <array>
#include <cstdint>

#include "graphics/Display.h"

namespace numora {

struct Program;

inline constexpr int SeahorseCount = 5;
inline constexpr uint8_t SeahorseSchemeCount = 10;
// The scheme of the attract loop.
inline constexpr uint8_t DemoColourScheme = 8;
inline constexpr uint8_t FirstTintEntry = 250;
inline constexpr int TintCount = 4;

// A seahorse's stretch of water: it bounds its drift and is where a click chooses it (corners
// included).
struct SwimRegion {
    int16_t x1, y1, x2, y2;
    bool contains(int16_t x, int16_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline constexpr std::array<SwimRegion, SeahorseCount> SwimRegions = {{
    {10, 0, 109, 79},
    {110, 0, 209, 79},
    {210, 0, 309, 79},
    {0, 80, 79, 159},
    {80, 80, 159, 159},
}};

// The seahorse (0..4) whose region holds the point, or -1 in open water.
int seahorseRegionAt(int16_t x, int16_t y);

// The four body colours (6-bit red, green, blue) that one scheme puts into entries 250..253.
using ColourScheme = std::array<std::array<uint8_t, 3>, TintCount>;
inline constexpr std::array<ColourScheme, SeahorseSchemeCount> ColourSchemes = {{
    {{{47, 0, 9}, {52, 0, 13}, {58, 0, 18}, {63, 0, 22}}},
    {{{16, 48, 48}, {18, 53, 53}, {19, 58, 58}, {21, 63, 63}}},
    {{{37, 12, 37}, {46, 15, 46}, {54, 18, 54}, {63, 21, 63}}},
    {{{57, 24, 43}, {59, 29, 50}, {61, 33, 56}, {63, 38, 63}}},
    {{{13, 40, 13}, {16, 48, 16}, {18, 55, 18}, {21, 63, 21}}},
    {{{28, 22, 32}, {26, 29, 40}, {24, 35, 48}, {23, 42, 55}}},
    {{{8, 8, 8}, {11, 11, 11}, {14, 14, 14}, {17, 17, 17}}},
    {{{50, 22, 3}, {54, 24, 9}, {59, 26, 15}, {63, 28, 21}}},
    {{{48, 48, 16}, {53, 53, 22}, {58, 58, 28}, {63, 63, 34}}},
    {{{39, 35, 23}, {47, 40, 22}, {55, 46, 22}, {63, 51, 21}}},
}};

// The gamePalette with entries 250..253 taken from scheme 1..10.
Palette tintedPalette(const Palette& gamePalette, uint8_t scheme);

// The row along the bottom: where a seahorse stops to leave number n (1..10), and where the number
// then stands, centred.
inline constexpr int16_t SlotY = 140;
inline constexpr int16_t NumberRowY = 180;
int16_t slotX(uint8_t number);
inline int16_t slotNumberCentre(uint8_t number) { return static_cast<int16_t>(slotX(number) + 16); }

// A trip to the slot takes this many frames each way.
inline constexpr uint8_t TripSteps = 25;
// One coordinate of the trip, step steps of TripSteps from home towards the slot: the exact
// fraction, rounded to the nearest whole number with halves away from zero.
int16_t tripCoordinate(int16_t home, int16_t slot, uint8_t step);

// The numbers of the five seahorses for a problem that asks for target: five numbers 1..10 drawn
// apart from it and from each other, then one seahorse, drawn at random, carries the target instead.
std::array<uint8_t, SeahorseCount> numberSeahorses(Program& program, uint8_t target);

// One visit of Seahorses, on the visit runner.
void playSeahorses(Program& program);

}  // namespace numora

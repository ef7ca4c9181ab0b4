#pragma once
// Area 1, Waves: counting. A wave rolls over the beach and leaves 1 to 10 items on the sand; the
// child clicks the one of four holders along the top edge that shows how many there are.

#include <array>
#include <cstdint>

#include "areas/Beach.h"

namespace numora {

struct Program;

inline constexpr int WavesHolderCount = 4;

// The beach decorations (Beach.h): for each kind, in drawing order, its Sprite's offset in the block,
// how many are scattered with every problem, and the largest x and y of its top-left corner (the
// smallest are 0 and DecorationTop).
struct DecorationKind {
    uint16_t offset;
    uint8_t count;
    int16_t maxX;
    int16_t maxY;
};
inline constexpr int16_t DecorationTop = 54;
inline constexpr std::array<DecorationKind, 9> BeachDecorations = {{{Footprint, 1, 305, 180},
                                                                    {GreyPebble, 2, 310, 180},
                                                                    {DarkPebble, 3, 310, 185},
                                                                    {Driftwood, 3, 310, 180},
                                                                    {SandyPebble, 5, 310, 180},
                                                                    {SandGrain, 10, 310, 180},
                                                                    {GullTracks, 1, 300, 180},
                                                                    {CrabHole, 1, 300, 180},
                                                                    {Seaweed, 1, 310, 180}}};

// The four holders' numbers for a problem with itemCount items: four distinct numbers near the
// count (1..5 for 1 to 3 items, 3..8 for 4 to 7, 6..10 for 8 to 10), one of them then replaced by
// the count itself, so the values stay distinct and exactly one is right.
std::array<uint8_t, WavesHolderCount> dealHolderValues(Program& program, uint8_t itemCount);

// One visit of Waves, on the visit runner.
void playWaves(Program& program);

}  // namespace numora

#pragma once
// Area 1, Waves: counting. A wave rolls over the beach and leaves 1 to 10 items on the sand; the
// child clicks the one of four holders along the top edge that shows how many there are.

#include <array>
#include <cstdint>

namespace numora {

struct Program;

inline constexpr int WavesHolderCount = 4;

// The four holders' numbers for a problem with itemCount items: four distinct numbers near the
// count (1..5 for 1 to 3 items, 3..8 for 4 to 7, 6..10 for 8 to 10), one of them then replaced by
// the count itself, so the values stay distinct and exactly one is right.
std::array<uint8_t, WavesHolderCount> dealHolderValues(Program& program, uint8_t itemCount);

// One visit of Waves, on the visit runner.
void playWaves(Program& program);

}  // namespace numora

#pragma once
// The progress record of one run: coins in all, and per area the latest and the best visit.

#include <array>
#include <cstdint>

namespace numora {

struct Program;

inline constexpr int AreaCount = 5;
// Index of an area's problem count in lastVisit and bestVisit; its coins stand at the area's number.
inline constexpr int ProblemsIndex = 6;

struct ProgressRecord {
    uint16_t coinsEarnedTotal = 0;
    std::array<uint8_t, 12> lastVisit{};
    std::array<uint8_t, 12> bestVisit{};
    std::array<bool, AreaCount + 1> instructionsShown{};  // indexed by area 1..5
};

void resetScores(Program& program);

}  // namespace numora

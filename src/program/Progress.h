#pragma once
// The progress record of one run (coins in all, per area the latest and the best visit, the
// instructions seen) and the state of the visit that runs now.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace numora {

inline constexpr int AreaCount = 5;
// Index of an area's problem count in lastVisit and bestVisit; its coins stand at the area's number.
inline constexpr int ProblemsIndex = 6;

struct ProgressRecord {
    uint16_t coinsEarnedTotal = 0;
    std::array<uint8_t, 12> lastVisit{};
    std::array<uint8_t, 12> bestVisit{};
    std::array<bool, AreaCount + 1> instructionsShown{};  // indexed by area 1..5
};

struct VisitState {
    uint16_t visitCoins = 0;
    uint8_t problemsAttempted = 0;
    bool firstAttempt = false;
    // The problem on the screen has had its right answer: it counts even if the visit is left now.
    bool answeredRight = false;
    int64_t startedAt = 0;  // the machine's local seconds when the visit began
    // For the visit history: every wrong choice, and the problems solved after one, named as the
    // history names them.
    uint16_t wrongTries = 0;
    std::vector<std::string> missedProblems;
};

}  // namespace numora

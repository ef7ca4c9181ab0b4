#pragma once
// The arithmetic and the choreography of the Penguins area, apart from any screen: how a sum and its
// addends are drawn, the six numbers the penguins show, the question and the finished equation,
// the words that speak them, the order of the walking frames and the right penguin's leap.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace numora {

struct Program;

inline constexpr int PenguinCount = 6;
inline constexpr uint8_t LargestSum = 10;

struct Addition {
    uint8_t addendA = 0;  // 0 to 10
    uint8_t addendB = 1;  // 1 to 10
    uint8_t sumValue = 1;
};

// A sum not yet in usedSums (which gains it), then addends drawn together until they make it.
Addition drawAddition(Program& program, std::bitset<LargestSum + 1>& usedSums);

struct PenguinNumbers {
    std::array<uint8_t, PenguinCount> values{};
    uint8_t rightPenguin = 1;  // 1 to 6
};

// Six distinct numbers from 1 to 10; only the right penguin's is the sum.
PenguinNumbers numberPenguins(Program& program, uint8_t sumValue);

std::string questionText(const Addition& addition);
std::string equationText(const Addition& addition);

inline constexpr uint8_t QuestionWords = 3;
inline constexpr uint8_t EquationWords = 5;
// The spoken word of step 1 to 5: the first addend, "plus", the second addend, "equals", the sum.
uint8_t spokenWord(const Addition& addition, uint8_t step);

// Walking frames follow 1, 3, 2, 1, 3, 2.
constexpr uint8_t nextWalkingPose(uint8_t pose) { return static_cast<uint8_t>((pose + 1) % 3 + 1); }

}  // namespace numora

/*
 * Holds the Penguins area's arithmetic: drawing each addition, numbering the six penguins, and
 * writing and speaking the equation. The caller keeps usedSums across a visit, so each sum from 1
 * to 10 is drawn at most once.
 */
#include "areas/penguins/PenguinProblem.h"

#include <algorithm>

#include "graphics/Text.h"
#include "input/Random.h"

namespace numora {

namespace {
constexpr uint8_t PlusWord = 14;
constexpr uint8_t EqualsWord = 12;
// Word clips are indexed one above the number they say, so 0 is clip 1.
constexpr uint8_t numberWord(uint8_t n) { return static_cast<uint8_t>(n + 1); }
}  // namespace

Addition drawAddition(Program& program, std::bitset<LargestSum + 1>& usedSums) {
    Addition addition;
    // The sum is drawn first, then both addends until they match it. Because addendB is at least
    // 1, a sum of 4 gives pairs such as 3 + 1 or 0 + 4.
    do randomInRange(program, addition.sumValue, 1, LargestSum);
    while (usedSums[addition.sumValue]);
    do {
        randomInRange(program, addition.addendA, 0, LargestSum);
        randomInRange(program, addition.addendB, 1, LargestSum);
    } while (addition.addendA + addition.addendB != addition.sumValue);
    usedSums.set(addition.sumValue);
    return addition;
}

PenguinNumbers numberPenguins(Program& program, uint8_t sumValue) {
    PenguinNumbers numbers;
    for (int k = 0; k < PenguinCount; ++k) {
        // A value is taken if it equals the sum or an earlier penguin's number, so only the
        // overwrite below shows the sum.
        auto taken = [&](uint8_t value) {
            return value == sumValue ||
                   std::find(numbers.values.begin(), numbers.values.begin() + k, value) != numbers.values.begin() + k;
        };
        do randomInRange(program, numbers.values[k], 1, LargestSum);
        while (taken(numbers.values[k]));
    }
    randomInRange(program, numbers.rightPenguin, 1, PenguinCount);
    numbers.values[numbers.rightPenguin - 1] = sumValue;
    return numbers;
}

std::string questionText(const Addition& addition) {
    return integerToText(addition.addendA) + "  +  " + integerToText(addition.addendB) + "  =  ?";
}

std::string equationText(const Addition& addition) {
    return integerToText(addition.addendA) + "  +  " + integerToText(addition.addendB) + "  =  " +
           integerToText(addition.sumValue);
}

uint8_t spokenWord(const Addition& addition, uint8_t step) {
    switch (step) {
    case 1: return numberWord(addition.addendA);
    case 2: return PlusWord;
    case 3: return numberWord(addition.addendB);
    case 4: return EqualsWord;
    // Step 5, and any step outside 1 to 4, says the sum.
    default: return numberWord(addition.sumValue);
    }
}

}  // namespace numora

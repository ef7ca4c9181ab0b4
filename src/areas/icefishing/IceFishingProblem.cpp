/*
 * Draws the subtraction problems of an Ice Fishing visit and turns screen positions into hole
 * numbers and back. The caller owns usedMinuends and passes the same bitset to each
 * dealSubtractionProblem call, so minuends do not repeat within a visit. The reeling code pairs
 * holeUnder's columns with the HoleX and HoleY anchors.
 */
#include "areas/icefishing/IceFishingProblem.h"

#include <algorithm>
#include <cmath>

#include "graphics/Text.h"
#include "input/Random.h"

namespace numora {

namespace {
constexpr int16_t FirstHoleLeft = 70;
constexpr int16_t HoleColumnWidth = 63;
constexpr uint8_t HoleValueLimit = 10;
constexpr LinePoint ReelTop{193, 110};
constexpr double ReelSteps = 13.0;
}  // namespace

// Needs a minuend from 1 to 10 still clear in usedMinuends, or the redraw loop does not end.
SubtractionProblem dealSubtractionProblem(Program& program, std::bitset<MinuendLimit + 1>& usedMinuends) {
    SubtractionProblem problem;
    do {
        randomInRange(program, problem.minuend, 1, MinuendLimit);
        randomInRange(program, problem.subtrahend, 0, problem.minuend);
    } while (usedMinuends[problem.minuend]);
    usedMinuends.set(problem.minuend);
    problem.difference = static_cast<uint8_t>(problem.minuend - problem.subtrahend);

    // Each hole first gets a distinct value other than the difference; then one random hole is
    // overwritten with it. For 7 - 3 with {2, 9, 0, 6} and rightHole 3, the holes become {2, 9, 4,
    // 6}.
    std::bitset<HoleValueLimit + 1> chosen;
    for (uint8_t& value : problem.holeValues) {
        do randomInRange(program, value, 0, HoleValueLimit);
        while (value == problem.difference || chosen[value]);
        chosen.set(value);
    }
    uint8_t rightHole = 0;
    randomInRange(program, rightHole, 1, IceHoleCount);
    problem.holeValues[rightHole - 1] = problem.difference;
    return problem;
}

uint8_t chooseFishKind(Program& program, uint8_t lastKind, bool firstCatch) {
    uint8_t kind = 0;
    do randomInRange(program, kind, 1, FishKindCount);
    while (!firstCatch && kind == lastKind);
    return kind;
}

// For x 200, (200 - 70) / 63 + 1 gives 3; clamp keeps the far edges on holes 1 and 4.
uint8_t holeUnder(int16_t mouseX) {
    return static_cast<uint8_t>(std::clamp((mouseX - FirstHoleLeft) / HoleColumnWidth + 1, 1, IceHoleCount));
}

std::string subtractionCaption(const SubtractionProblem& problem, bool withDifference) {
    return integerToText(problem.minuend) + "  -  " + integerToText(problem.subtrahend) + "  =  " +
           (withDifference ? integerToText(problem.difference) : std::string("?"));
}

LinePoint reelingLineEnd(uint8_t hole, uint8_t t) {
    // For hole 1, stepX is (102 - 193) / 13 = -7, so t 12 puts the end at x 109.
    const double stepX = (HoleX[hole - 1] + 32 - ReelTop.x) / ReelSteps;
    const double stepY = (HoleY[hole - 1] + 8 - ReelTop.y) / ReelSteps;
    return {static_cast<int16_t>(ReelTop.x + std::lround(t * stepX)),
            static_cast<int16_t>(ReelTop.y + std::lround(t * stepY))};
}

}  // namespace numora

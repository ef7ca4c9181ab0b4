#pragma once
// Area 4, Ice Fishing: subtraction. What can be decided without a screen: the problems of a visit,
// the numbers at the four holes, the fish of each catch, which hole lies under the hook, the text
// of the equation and where the line's end is while a fish is reeled in.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace numora {

struct Program;

inline constexpr int IceHoleCount = 4;
inline constexpr uint8_t MinuendLimit = 10;
inline constexpr uint8_t FishKindCount = 5;

// Each hole's anchor, holes 1 to 4 from left to right: the line goes into the water at
// (x + 32, y + 8) and the hole's number stands centred above it.
inline constexpr std::array<int16_t, IceHoleCount> HoleX = {70, 138, 205, 256};
inline constexpr std::array<int16_t, IceHoleCount> HoleY = {176, 185, 176, 160};

struct SubtractionProblem {
    uint8_t minuend = 0;
    uint8_t subtrahend = 0;
    uint8_t difference = 0;
    std::array<uint8_t, IceHoleCount> holeValues{};
};

// A minuend from 1 to 10 not yet in usedMinuends (which takes it), a subtrahend from 0 to the
// minuend, and four distinct hole values from 0 to 10 of which exactly one is the difference.
SubtractionProblem dealSubtractionProblem(Program& program, std::bitset<MinuendLimit + 1>& usedMinuends);

// The kind (1 to 5) of the next catch: any on the first catch of a visit, otherwise never the last one.
uint8_t chooseFishKind(Program& program, uint8_t lastKind, bool firstCatch);

// The hole (1 to 4) whose column the hook's x lies in; the pointer is kept within x 70..308.
uint8_t holeUnder(int16_t mouseX);

// "7  -  3  =  ?" while the problem is open, "7  -  3  =  4" once the fish is caught.
std::string subtractionCaption(const SubtractionProblem& problem, bool withDifference);

struct LinePoint {
    int16_t x;
    int16_t y;
};

// Where the line ends while a fish comes up out of hole (1 to 4): t (12 down to 1) thirteenths of the
// way from the rod tip (193, 110) to the water of the hole.
LinePoint reelingLineEnd(uint8_t hole, uint8_t t);

}  // namespace numora

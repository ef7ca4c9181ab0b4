#pragma once
// The animated sample of volume 2's letter game, shown by the previews: a whale blows a picture
// out of its spout, the picture flies up and grows, and five oysters open one after the other, one
// of them holding the first letter of the pictured word.

#include <array>
#include <cstdint>

namespace numora {

struct Program;

inline constexpr int LetterHolderCount = 5;
// A holder is open showing its letter, closed, or (any other state) open without a letter.
inline constexpr uint8_t HolderOpen = 1;
inline constexpr uint8_t HolderClosed = 2;

// The holders' letters: the answer in one holder drawn at random, in the others distinct
// consonants that are neither the answer nor either exclusion letter.
std::array<uint8_t, LetterHolderCount> chooseHolderLetters(Program& program, uint8_t answer, uint8_t exclusion1,
                                                           uint8_t exclusion2);

void runVolume2Preview(Program& program);

}  // namespace numora

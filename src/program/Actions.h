#pragma once
// nextAction carries the main menu's choice and, during and after a visit, how the visit ended.

#include <cstdint>

namespace numora {

inline constexpr uint8_t ChoiceSeeMeFirst = 0;
inline constexpr uint8_t ChoiceExit = 6;
inline constexpr uint8_t ChoiceIdle = 7;
// What a scene that only waits for the child reports when somebody touched mouse or keyboard.
inline constexpr uint8_t ChoiceTouched = 8;
inline constexpr uint8_t ChoiceNone = 255;

inline constexpr uint8_t ActionPlaying = 1;
inline constexpr uint8_t ActionToMenu = 2;
inline constexpr uint8_t ActionVisitComplete = 3;
inline constexpr uint8_t ActionProblemDone = 4;
inline constexpr uint8_t ActionQuit = 99;

inline constexpr uint8_t AreaWaves = 1;
inline constexpr uint8_t AreaSeahorses = 2;
inline constexpr uint8_t AreaPenguins = 3;
inline constexpr uint8_t AreaIceFishing = 4;
inline constexpr uint8_t AreaSandBrushing = 5;

inline bool isArea(uint8_t choice) { return choice >= AreaWaves && choice <= AreaSandBrushing; }

}  // namespace numora

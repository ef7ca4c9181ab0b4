#pragma once
// The blocks read at start-up and kept for the whole run: the game palette, the menu pointer, the
// turning coin, the credits frame, the mascot and the two fonts.

#include <array>
#include <cstdint>

#include "program/ResidentBlocks.h"

namespace numora {

struct Program;

inline constexpr uint8_t VolumeNumber = 1;  // this volume of the series
inline constexpr uint32_t GamePaletteOffset = 64774;  // volume 1's palette in QIL.DAT; 2 and 3 follow
inline constexpr uint32_t ResidentBlocksOffset = 67078;
inline constexpr std::array<uint16_t, 6> ResidentBlockSizes = {316, 927, 9277, 3501, 15546, 6882};

// Sprite offsets inside the resident blocks.
inline constexpr std::array<uint16_t, 7> SparkleFrameOffsets = {0, 171, 316, 425, 502, 611, 756};
inline constexpr std::array<uint16_t, 2> CreditsFrameOffsets = {0, 3470};
inline constexpr std::array<uint16_t, 3> MascotOffsets = {0, 1310, 2450};

// Reads the game palette and the six resident blocks from QIL.DAT.
void loadResidentBlocks(Program& program);
// Frees the six blocks, the last read first.
void freeResidentBlocks(Program& program);

}  // namespace numora

#pragma once
// The beach of Waves, which Sand Brushing borrows from the same file: the sand tile laid over the
// screen, the wave that rolls over it, and the figure that slides in from the right to cheer.

#include <cstdint>
#include <functional>

#include "graphics/Pictures.h"
#include "program/MemoryPool.h"
#include "program/ScreenState.h"
#include "resources/CheckedFile.h"

namespace numora {

struct Program;

// The beach's blocks in QIL11.DAT.
inline constexpr BlockSize SandTileBlock{2566, 2568};
inline constexpr BlockSize WaveBlock{2280, 2280};
inline constexpr uint32_t RewardBlockOffset = 27645;
inline constexpr BlockSize RewardBlock{15827, 15832};
inline constexpr int WaveRows = 10;
// The small things that lie on the beach, in one block just before the cheering figure's: each
// Sprite's offset in the block.
inline constexpr uint32_t BeachDecorationsOffset = 26999;
inline constexpr BlockSize DecorationBlock{646, 648};
enum BeachThing : uint16_t {
    Footprint = 0,
    GreyPebble = 51,
    DarkPebble = 90,
    Driftwood = 107,
    SandyPebble = 147,
    SandGrain = 171,
    GullTracks = 184,
    CrabHole = 261,
    Seaweed = 305,
};

// The sand tile (a 64x40 Picture) every 64 pixels across and every 40 down.
void laySandTiles(ImageBytes sandTile, Surface surface);
// Into the workSurface: the body of the wave in rows of 20 pixels from the bottom up, with the crest
// above the top row, across the screen.
void drawWave(Program& program, ImageBytes waveSprites, int rows, bool withCrest, bool mirrored);
// With its sound, the wave rolls in from the bottom a row every stepMs, each step drawn over the last,
// until its body covers the beach.
void rollWaveIn(Program& program, ImageBytes waveSprites, uint16_t stepMs);
// With its sound, the wave draws back a row every stepMs over the beach the background now holds; the
// workSurface is left restored and not yet presented.
void drawWaveBack(Program& program, ImageBytes waveSprites, uint16_t stepMs);

// The cheering figure's corner of the screen, restored and presented on its own.
inline constexpr int16_t CheerLeft = 232, CheerTop = 70, CheerRight = 319, CheerBottom = 189;
// The figure slides in, cheers in three poses and slides out again, about four seconds. Each pose is
// drawn over the restored corner after afterRestore has drawn what must stay in front of the beach.
void cheerAnimation(Program& program, ImageBytes rewardCharacter, const std::function<void()>& afterRestore = {});

}  // namespace numora

#pragma once
// The blocks read at start-up and kept for the whole run.

#include "program/MemoryPool.h"
#include "program/ScreenState.h"

namespace numora {

struct ResidentBlocks {
    Palette gamePalette{};
    Block menuPointerSprite;
    Block sparkleFrames;
    Block creditsFrameSprites;
    Block mascotSprites;
    Block largeFont;
    Block smallFont;
};

}  // namespace numora

#pragma once
// The sound effects by name: effects 1 to 3 are resident clips, 4 to 14 the voice clips of QIL1V.DAT.
// Without a Sound Blaster each sounds as its own short PC-speaker tune.

#include <cstdint>

namespace numora {

enum SoundEffect : uint8_t {
    EffectCoin = 1,
    EffectWrongEnd = 2,  // the end of a wrong choice's reaction
    EffectClick = 3,
    EffectFireworks = 4,
    EffectDive = 5,
    EffectWave = 6,
    EffectVisitor = 7,
    EffectLineWaiting = 8,
    EffectTick = 9,  // a page turn or a badge put down
    EffectWrong = 10,
    EffectCheer = 11,
    EffectSeagull = 12,
    EffectLapping = 13,
    EffectUnderWater = 14,
};

}  // namespace numora

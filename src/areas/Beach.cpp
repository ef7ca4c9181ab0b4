/*
 * Draws the beach for the wave areas. It tiles the sand, paints the wave into the workSurface in
 * 20-pixel rows as it rolls in and draws back, and runs the cheering figure's timed slides and
 * poses in the right-hand corner. Each wave step is drawn, presented and then waited on. Each
 * cheer frame restores only the corner and copies only the corner to the display.
 */
#include "areas/Beach.h"

#include <algorithm>
#include <array>

#include "graphics/Display.h"
#include "input/Clock.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "scenes/Rectangles.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {
// Where the body Sprite starts in the wave block; the crest Sprite starts at offset 0.
constexpr uint16_t WaveBodyOffset = 937;
constexpr std::array<int16_t, 5> WaveColumns = {0, 64, 128, 192, 256};
// Starts of the four poses in the reward block: poses 0 to 2 go through showCheerFrame, while pose
// 3 is drawn straight onto the display.
constexpr std::array<uint16_t, 4> RewardFrameOffsets = {0, 5666, 10335, 15322};

void showCheerFrame(Program& program, ImageBytes rewardCharacter, const std::function<void()>& afterRestore,
                    uint8_t frame, int16_t x) {
    // The corner is first wiped back to the background so the previous pose or position leaves no
    // trail. afterRestore draws next, so its drawing survives the wipe and lies under the figure.
    copyRect(backgroundPixels(program), workSurface(program), CheerLeft, CheerTop, CheerRight, CheerBottom);
    if (afterRestore) afterRestore();
    drawSpriteClipped(x, CheerTop, rewardCharacter.subspan(RewardFrameOffsets[frame]), workSurface(program));
    copyRect(workSurface(program), displaySurface(program), CheerLeft, CheerTop, CheerRight, CheerBottom);
}
}  // namespace

void laySandTiles(ImageBytes sandTile, Surface surface) {
    // Five rows by five columns, 25 tiles in all, at x 0 to 256 and y 0 to 160.
    for (int16_t i = 0; i <= 4; ++i)
        for (int16_t j = 0; j <= 4; ++j)
            putPicture(static_cast<int16_t>(64 * j), static_cast<int16_t>(40 * i), sandTile, surface);
}

void drawWave(Program& program, ImageBytes waveSprites, int rows, bool withCrest, bool mirrored) {
    Surface work = workSurface(program);
    ImageBytes crest = waveSprites;
    // Clamped so that a block shorter than the offset gives an empty body rather than an offset
    // past its end.
    ImageBytes body = waveSprites.subspan(std::min<std::size_t>(WaveBodyOffset, waveSprites.size()));
    for (int16_t x : WaveColumns) {
        // With rows 3 the bodies sit at y 180, 160 and 140 and the crest at 124; with rows 0 only
        // the crest is drawn, at 184.
        if (withCrest) drawSprite(x, static_cast<int16_t>(184 - 20 * rows), crest, work, mirrored);
        for (int s = 1; s <= rows; ++s) drawSprite(x, static_cast<int16_t>(200 - 20 * s), body, work, mirrored);
    }
}

void rollWaveIn(Program& program, ImageBytes waveSprites, uint16_t stepMs) {
    playEffect(program, EffectWave);
    // There is no restore between steps, so each step's rows land on the last; the mirroring
    // alternates with the parity of q.
    for (int q = 0; q < WaveRows; ++q) {
        drawWave(program, waveSprites, q, true, q % 2 == 0);
        presentFrame(program);
        waitMilliseconds(program, stepMs);
    }
    // The final step has all ten rows, reaching y 0, and no crest.
    drawWave(program, waveSprites, WaveRows, false, false);
    presentFrame(program);
}

void drawWaveBack(Program& program, ImageBytes waveSprites, uint16_t stepMs) {
    playEffect(program, EffectWave);
    for (int q = WaveRows - 1; q >= 0; --q) {
        // The background is restored at each step, so rows already withdrawn vanish.
        restoreBackground(program);
        drawWave(program, waveSprites, q, true, q % 2 == 0);
        presentFrame(program);
        waitMilliseconds(program, stepMs);
    }
    restoreBackground(program);
}

void cheerAnimation(Program& program, ImageBytes rewardCharacter, const std::function<void()>& afterRestore) {
    auto show = [&](uint8_t frame, int16_t x) { showCheerFrame(program, rewardCharacter, afterRestore, frame, x); };
    playEffect(program, EffectCheer);
    // Slides in from x 312 to 232 in 11 steps of 8 pixels, 30 ms apart.
    for (int n = 10; n >= 0; --n) {
        show(0, static_cast<int16_t>(CheerLeft + 8 * n));
        waitMilliseconds(program, 30);
    }
    show(1, CheerLeft);
    waitMilliseconds(program, 1000);
    show(0, CheerLeft);
    waitMilliseconds(program, 200);
    show(2, CheerLeft);
    waitMilliseconds(program, 1000);
    // Pose 3 is drawn over pose 2 on the display itself, without a restore.
    drawSpriteClipped(CheerLeft, CheerTop, rewardCharacter.subspan(RewardFrameOffsets[3]), displaySurface(program));
    waitMilliseconds(program, 1500);
    // Slides back out to x 312 in six steps of 16 pixels, 50 ms apart.
    for (int n = 0; n <= 5; ++n) {
        show(0, static_cast<int16_t>(CheerLeft + 16 * n));
        waitMilliseconds(program, 50);
    }
}

}  // namespace numora

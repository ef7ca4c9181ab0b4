/*
 * Handles the keys of play and the pause box. pollPlayKeys steps scanning first, pausing when the
 * player is away or the switch was held long enough, then reads one key, offers it to the
 * highlight and otherwise acts on it itself. pauseGame draws over a saved band, mutes sound, waits
 * for any touch, then restores both.
 */
#include "input/PlayKeys.h"

#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Keys.h"
#include "input/Waits.h"
#include "program/Program.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

constexpr int16_t PauseTop = 70;
constexpr int16_t PauseBottom = 109;
constexpr uint8_t PauseBoxColour = 72;
constexpr uint8_t PauseEdgeColour = 77;

void restoreMixer(Program& program) {
    setVolumes(program, program.settings.musicVolume, program.settings.voiceVolume);
}

// Moves music and voice together by one step, each clamped to 0..LoudestVolume, and applies them
// at once; at a limit only the other volume still moves.
void changeVolumes(Program& program, int step) {
    Settings& settings = program.settings;
    if (step > 0) {
        if (settings.musicVolume < LoudestVolume) ++settings.musicVolume;
        if (settings.voiceVolume < LoudestVolume) ++settings.voiceVolume;
    } else {
        if (settings.musicVolume > 0) --settings.musicVolume;
        if (settings.voiceVolume > 0) --settings.voiceVolume;
    }
    restoreMixer(program);
}

// The pause box's line waits for a number or sum being spoken, which it never cuts, unless the pause
// ends first.
void sayPauseLine(Program& program) {
    while (isWordPlaying(program)) {
        readMouseState(program);
        if (touched(program)) return;
    }
    sayHelp(program, HelpLine::Pause);
}

}  // namespace

void pauseGame(Program& program) {
    // The band is grabbed before the box is drawn, so putPicture can give back exactly what was
    // there.
    Block savedBand = grabPicture(program, 0, PauseTop, 319, PauseBottom);
    Surface display = displaySurface(program);
    drawBox(program, 0, PauseTop, 319, PauseBottom, PauseBoxColour, true);
    drawBox(program, 0, PauseTop, 319, PauseBottom, PauseEdgeColour, false);
    drawText(program, 160, 72, PauseLines[0], display, true);
    drawSmallText(program, 160, 96, PauseLines[1], display, true);
    // While box lives, Enter or the switch presses the whole band; leaving pauseGame brings back
    // the choices beneath.
    BoxChoice box(program, {.x1 = 0, .y1 = PauseTop, .x2 = 319, .y2 = PauseBottom, .atX = 160, .atY = (PauseTop + PauseBottom) / 2,
                            .name = {.line = HelpLineNames[static_cast<std::size_t>(HelpLine::Pause)]}});
    program.machine.sceneEntered("pause");
    // Only the mixer is muted; the settings keep their volumes, so restoreMixer brings them back
    // afterwards.
    setVolumes(program, 0, 0);
    if (!program.presentation.demoMode) sayPauseLine(program);
    waitForTouch(program, {});
    stopHelp(program);
    restoreMixer(program);
    // The touch that ended the pause is used up, keys dropped and the button waited out, so it
    // does not also act in play.
    flushKeyboard(program);
    waitMouseRelease(program);
    putPicture(0, PauseTop, savedBand.bytes(), display);
}

bool pollPlayKeys(Program& program) {
    const bool switchHeldToPause = stepScanning(program);
    if ((program.machine.playerAway() || switchHeldToPause) && !program.presentation.demoMode) {
        pauseGame(program);
        return true;
    }
    if (!keyWaiting(program)) return false;
    const uint8_t key = readKey(program);
    const uint8_t scanCode = key == KeyExtended ? readKey(program) : 0;
    // In demo mode keys bypass the highlight; a key the choosing used counts as read and goes no
    // further.
    if (!program.presentation.demoMode && takeChoiceKey(program, key, scanCode) != ChoiceKey::NotForChoosing) return true;
    switch (key) {
    case KeyEsc: program.nextAction = ActionToMenu; break;
    case KeySpace: pauseGame(program); break;
    case KeyExtended:
        if (scanCode == ScanAltX || scanCode == ScanAltQ) program.nextAction = ActionQuit;
        break;
    // With the grown-ups' gate on, the volumes are theirs.
    case '+':
        if (!program.household.controls.gate) changeVolumes(program, +1);
        break;
    case '-':
        if (!program.household.controls.gate) changeVolumes(program, -1);
        break;
    case 's':
    case 'S':
        if (program.settings.screenshotEnabled) saveScreenshot(program);
        break;
    default: break;
    }
    // Every key read returns true, even one that did nothing.
    return true;
}

}  // namespace numora

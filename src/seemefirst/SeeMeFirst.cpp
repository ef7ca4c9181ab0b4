// The See Me First menu: five signs for grown-ups, then the chosen section, then back to the main menu.
#include "seemefirst/SeeMeFirst.h"

#include <algorithm>
#include <array>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "resources/ResidentBlocks.h"
#include "rewards/Scoreboard.h"
#include "shell/MainMenu.h"
#include "program/Program.h"
#include "shell/Sections.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t SeeMeFirstScreen = 8;

struct Sign {
    int16_t x1, x2, y1, y2;
    uint8_t choice;
};

// Tested in this order; the first that holds the pointer wins.
constexpr std::array<Sign, 5> Signs = {{
    {0, 140, 0, 60, SeeMeFirstInformation},
    {200, 319, 0, 70, SeeMeFirstSound},
    {100, 210, 72, 110, SeeMeFirstPreviews},
    {0, 145, 120, 199, SeeMeFirstScoreboard},
    {180, 319, 120, 199, SeeMeFirstBack},
}};

}  // namespace

void seeMeFirstStep(Program& program, uint8_t& choice) {
    choice = ChoiceNone;
    readMouseState(program);
    if (program.machine.keyWaiting()) {
        if (program.machine.readKey() == KeyEsc) choice = SeeMeFirstBack;
    } else if (program.mouse.buttons != 0) {
        auto hit = std::find_if(Signs.begin(), Signs.end(), [&](const Sign& s) {
            return program.mouse.x >= s.x1 && program.mouse.x <= s.x2 && program.mouse.y >= s.y1 &&
                   program.mouse.y <= s.y2;
        });
        if (hit != Signs.end()) choice = hit->choice;
    }
    movePointerIfMoved(program);
}

// Neither flushes the keyboard nor waits for the button's release, at its start or at its end: the
// section chosen sees the same button still down.
void runSeeMeFirst(Program& program) {
    setMouseWindow(program, 0, 0, 300, 181);
    blackPalette(program);
    allocateSceneSurfaces(program);
    loadScreen(program, SeeMeFirstScreen, program.backgroundPicture);
    putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    restoreBackground(program);
    fadeIn(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    program.machine.sceneEntered("seemefirst");
    uint8_t choice = ChoiceNone;
    do seeMeFirstStep(program, choice);
    while (choice > SeeMeFirstBack);
    playEffect(program, EffectClick);
    fadeOut(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    freeSceneSurfaces(program);

    switch (choice) {
    case SeeMeFirstInformation: runInformationPages(program); break;
    case SeeMeFirstSound: runSoundScreen(program); break;
    case SeeMeFirstPreviews: runPreviews(program); break;
    case SeeMeFirstScoreboard: runScoreboard(program); break;
    default: break;
    }
}

}  // namespace numora

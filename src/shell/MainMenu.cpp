#include "shell/MainMenu.h"

#include <algorithm>
#include <array>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/Keys.h"
#include "program/Program.h"
#include "shell/Sections.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t MenuScreen = 7;
constexpr uint8_t MenuIdleLimit = 30;
constexpr uint8_t ClickEffect = 3;
constexpr int PointerWidth = 20;
constexpr int PointerHeight = 19;

struct Portrait {
    int16_t x1, x2, y1, y2;
    uint8_t choice;
};

// Tested in this order; the first that holds the pointer wins.
constexpr std::array<Portrait, 7> Portraits = {{
    {5, 104, 7, 74, ChoiceSeeMeFirst},
    {5, 104, 75, 144, AreaPenguins},
    {110, 209, 7, 74, AreaWaves},
    {110, 209, 75, 144, AreaIceFishing},
    {215, 314, 7, 74, AreaSeahorses},
    {215, 314, 75, 144, AreaSandBrushing},
    {215, 314, 145, 165, ChoiceExit},
}};

}  // namespace

void restoreUnderPointer(Program& program) {
    Surface work = workSurface(program), display = displaySurface(program);
    for (int row = 0; row < PointerHeight; ++row) {
        long start = 320L * (program.drawnPointerY + row) + program.drawnPointerX;
        for (int column = 0; column < PointerWidth; ++column) {
            long at = start + column;
            if (at >= 0 && at < static_cast<long>(ScreenBytes)) display[at] = work[at];
        }
    }
}

void movePointerIfMoved(Program& program) {
    if (program.mouse.x == program.drawnPointerX && program.mouse.y == program.drawnPointerY) return;
    restoreUnderPointer(program);
    program.drawnPointerX = program.mouse.x;
    program.drawnPointerY = program.mouse.y;
    drawSprite(program.mouse.x, program.mouse.y, program.resident.menuPointerSprite.bytes(),
               displaySurface(program), false);
}

void mainMenuStep(Program& program, uint8_t& choice) {
    readMouseState(program);
    if (program.machine.keyWaiting()) {
        if (program.machine.readKey() == KeyEsc) choice = ChoiceExit;
    } else if (program.mouse.buttons != 0) {
        auto hit = std::find_if(Portraits.begin(), Portraits.end(), [&](const Portrait& p) {
            return program.mouse.x >= p.x1 && program.mouse.x <= p.x2 && program.mouse.y >= p.y1 &&
                   program.mouse.y <= p.y2;
        });
        if (hit != Portraits.end()) choice = hit->choice;
    }
    movePointerIfMoved(program);
}

void runMainMenu(Program& program, uint8_t& choice) {
    setMouseWindow(program, 0, 8, 300, 160);
    blackPalette(program);
    program.backgroundPicture = allocateOrStop(program, BackgroundPictureSize);
    loadScreen(program, MenuScreen, program.backgroundPicture);
    program.workSurfaceBlock = allocateOrStop(program, WorkSurfaceSize);
    putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    restoreBackground(program);
    fadeIn(program, program.screenPalette, FadeSteps, FadeDelayMs);

    choice = ChoiceNone;
    program.idle.limit = MenuIdleLimit;
    resetIdleTimer(program);
    flushKeyboard(program);
    waitMouseRelease(program);
    program.machine.sceneEntered("menu");
    do {
        mainMenuStep(program, choice);
        pollIdleTimer(program);
        if (program.idle.expired) choice = ChoiceIdle;
    } while (choice > ChoiceIdle);

    playEffect(program, ClickEffect);
    flushKeyboard(program);
    waitMouseRelease(program);
    fadeOut(program, program.screenPalette, FadeSteps, FadeDelayMs);
    freeSceneSurfaces(program);
}

}  // namespace numora

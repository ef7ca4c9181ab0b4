/*
 * Drives a Scene through one fixed order: runScene allocates what Setup::surfaces asks for, then
 * calls build, show and begin, offers the choices, announces the scene, and polls step until it
 * returns something other than ChoiceNone. It then hides the highlight, closes the choices, calls
 * end, fades out when fadesOut agrees, and frees the surfaces. The default show and the fade-out
 * both take their colours from palette(), which Setup::inGamePalette picks.
 */
#include "scenes/Scene.h"

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "input/Choosing.h"
#include "program/Program.h"
#include "resources/Memory.h"

namespace numora {

const Palette& Scene::palette() const {
    return setup().inGamePalette ? program.resident.gamePalette : program.screenPalette;
}

void Scene::show() {
    // Only BackgroundAndWork blackens the palette and puts the background on the display; other
    // scenes fade in whatever is on the display already.
    if (setup().surfaces == Surfaces::BackgroundAndWork) {
        blackPalette(program);
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    }
    fadeIn(program, palette(), FadeSteps, FadeDelayMs);
}

uint8_t Scene::waitForTouchStep(const TouchWait& wait) {
    // A true result from waitForTouch becomes ChoiceIdle, so a timed-out wait ends the poll as a
    // choice of its own.
    return waitForTouch(program, wait) ? ChoiceIdle : ChoiceTouched;
}

namespace {

void allocateSurfaces(Program& program, const Scene::Setup& setup) {
    switch (setup.surfaces) {
    case Scene::Surfaces::BackgroundAndWork:
        allocateSceneSurfaces(program);
        if (setup.screen) loadScreen(program, *setup.screen, program.backgroundPicture);
        break;
    case Scene::Surfaces::WorkOnly: program.workSurfaceBlock = allocateOrStop(program, WorkSurfaceSize); break;
    case Scene::Surfaces::ScreenOnly:
        if (setup.screen) showFullScreen(program, *setup.screen);
        break;
    }
}

}  // namespace

uint8_t runScene(Scene& scene) {
    Program& program = scene.program;
    // Setup is read once, so the surfaces allocated and the name announced come from the same
    // answer.
    const Scene::Setup setup = scene.setup();
    allocateSurfaces(program, setup);
    scene.build();
    scene.show();
    scene.begin();
    highlightFirstChoice(program);
    offerChoices(program, scene.choices());
    program.machine.sceneEntered(setup.name, setup.number);
    uint8_t choice = ChoiceNone;
    do choice = scene.step();
    while (choice == ChoiceNone);
    hideHighlightOnDisplay(program);
    closeChoices(program);
    scene.end(choice);
    // When fadesOut says no, the scene's picture stays lit for whatever runs next.
    if (scene.fadesOut(choice)) fadeOut(program, scene.palette(), FadeSteps, FadeDelayMs);
    freeSceneSurfaces(program);
    return choice;
}

}  // namespace numora

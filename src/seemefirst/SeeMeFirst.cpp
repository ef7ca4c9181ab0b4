// The See Me First menu: five signs for grown-ups, then the chosen section, then back to the main menu.
#include "seemefirst/SeeMeFirst.h"

#include <array>

#include "previews/Previews.h"
#include "graphics/Display.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "rewards/Scoreboard.h"
#include "scenes/MenuStep.h"
#include "scenes/Scene.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t SeeMeFirstScreen = 8;

// Tested in this order; the first that holds the pointer wins.
constexpr std::array<HitArea, 5> Signs = {{
    {0, 140, 0, 60, SeeMeFirstInformation},
    {200, 319, 0, 70, SeeMeFirstSound},
    {100, 210, 72, 110, SeeMeFirstPreviews},
    {0, 145, 120, 199, SeeMeFirstScoreboard},
    {180, 319, 120, 199, SeeMeFirstBack},
}};

// Unlike the main menu it has no idle time-out, and it neither flushes the keyboard nor waits for the
// button's release, at its start or at its end.
class SeeMeFirstMenu final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override { return {.name = "seemefirst", .screen = SeeMeFirstScreen, .inGamePalette = true}; }

    void build() override {
        setMouseWindow(program, 0, 0, 300, 181);
        restoreBackground(program);
    }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        seeMeFirstStep(program, choice);
        return choice;
    }

    void end(uint8_t) override { playEffect(program, EffectClick); }
};

}  // namespace

void seeMeFirstStep(Program& program, uint8_t& choice) {
    choice = ChoiceNone;
    menuStep(program, Signs, SeeMeFirstBack, choice);
}

void runSeeMeFirst(Program& program) {
    SeeMeFirstMenu menu(program);
    switch (runScene(menu)) {
    case SeeMeFirstInformation: runInformationPages(program); break;
    case SeeMeFirstSound: runSoundScreen(program); break;
    case SeeMeFirstPreviews: runPreviews(program); break;
    case SeeMeFirstScoreboard: runScoreboard(program); break;
    default: break;
    }
}

}  // namespace numora

// The See Me First menu: five signs for grown-ups, then the chosen section, then back to the main menu.
#include "seemefirst/SeeMeFirst.h"

#include <string_view>
#include <vector>

#include "previews/Previews.h"
#include "graphics/Display.h"
#include "graphics/Text.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "rewards/Scoreboard.h"
#include "seemefirst/GrownUps.h"
#include "scenes/MenuStep.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t SeeMeFirstScreen = 8;

// Our own buttons, drawn over the sea between the top signs, above and below the gap a click in
// which leads nowhere: to the children page and to the grown-ups page.
struct Button {
    int16_t x1, y1, x2, y2;
    std::string_view label;
};
constexpr Button ChildrenButton{146, 2, 196, 22, "Children"};
constexpr Button GrownUpsButton{146, 38, 196, 58, "Grown-ups"};
constexpr uint8_t ButtonFace = 73, ButtonEdge = 75;
constexpr EdgedInk ButtonInk{15, 16};

// Tested in this order; the first that holds the pointer wins.
const std::vector<Choice> Signs = {
    menuChoice(0, 0, 140, 60, SeeMeFirstInformation, {"seemefirst 1"}),
    menuChoice(200, 0, 319, 70, SeeMeFirstSound, {"seemefirst 2"}),
    menuChoice(100, 72, 210, 110, SeeMeFirstPreviews, {"seemefirst 3"}),
    menuChoice(0, 120, 145, 199, SeeMeFirstScoreboard, {"seemefirst 4"}),
    menuChoice(180, 120, 319, 199, SeeMeFirstBack, {"seemefirst 5"}),
    menuChoice(ChildrenButton.x1, ChildrenButton.y1, ChildrenButton.x2, ChildrenButton.y2, SeeMeFirstChildren,
               {"seemefirst 6"}),
    menuChoice(GrownUpsButton.x1, GrownUpsButton.y1, GrownUpsButton.x2, GrownUpsButton.y2, SeeMeFirstGrownUps,
               {"seemefirst 7"}),
};

// Unlike the main menu it has no idle time-out, and it neither flushes the keyboard nor waits for the
// button's release, at its start or at its end.
class SeeMeFirstMenu final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override { return {.name = "seemefirst", .screen = SeeMeFirstScreen, .inGamePalette = true}; }

    void build() override {
        setMouseWindow(program, 0, 0, 300, 181);
        Surface background = backgroundPixels(program);
        for (const Button& button : {ChildrenButton, GrownUpsButton}) {
            fillRect(background, button.x1, button.y1, button.x2, button.y2, ButtonEdge);
            fillRect(background, static_cast<int16_t>(button.x1 + 1), static_cast<int16_t>(button.y1 + 1),
                     static_cast<int16_t>(button.x2 - 1), static_cast<int16_t>(button.y2 - 1), ButtonFace);
            drawEdgedSmallText(program, static_cast<int16_t>((button.x1 + button.x2) / 2),
                               static_cast<int16_t>((button.y1 + button.y2) / 2 - 3), button.label, background, true,
                               ButtonInk);
        }
        restoreBackground(program);
    }

    std::vector<Choice> choices() const override { return Signs; }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        menuStep(program, palette(), SeeMeFirstBack, choice);
        return choice;
    }

    void end(uint8_t) override { playEffect(program, EffectClick); }
};

}  // namespace

void runSeeMeFirst(Program& program) {
    SeeMeFirstMenu menu(program);
    switch (runScene(menu)) {
    case SeeMeFirstInformation: runInformationPages(program); break;
    case SeeMeFirstSound: runSoundScreen(program); break;
    case SeeMeFirstPreviews: runPreviews(program); break;
    case SeeMeFirstScoreboard: runScoreboard(program); break;
    case SeeMeFirstChildren: runChildrenPage(program); break;
    case SeeMeFirstGrownUps: runGrownUpsPage(program); break;
    default: break;
    }
}

}  // namespace numora

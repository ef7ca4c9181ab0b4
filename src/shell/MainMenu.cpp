#include "shell/MainMenu.h"

#include <vector>

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/MenuStep.h"
#include "scenes/Scene.h"
#include "scenes/SpokenMenu.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t MenuScreen = 7;
constexpr uint8_t MenuIdleLimit = 30;

class MainMenu final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override { return {.name = "menu", .screen = MenuScreen}; }

    void build() override {
        setMouseWindow(program, 0, 8, 300, 160);
        restoreBackground(program);
    }

    void begin() override {
        program.idle.limit = MenuIdleLimit;
        resetIdleTimer(program);
        flushKeyboard(program);
        waitMouseRelease(program);
        speech_.greet(program, HelpLine::Choose);
    }

    // The portraits of the sections table; none overlaps another.
    std::vector<Choice> choices() const override {
        std::vector<Choice> portraits;
        for (const Section& row : Sections) portraits.push_back(row.portrait);
        return portraits;
    }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        menuStep(program, palette(), ChoiceExit, choice);
        pollIdleTimer(program);
        if (program.idle.expired) choice = ChoiceIdle;
        speech_.step(program, choice);
        // The menu changes only with the pointer, a choice, a name to say or its idle timer's whole seconds.
        if (choice == ChoiceNone && !speech_.nameDue()) program.machine.nothingBeforeNextSecond();
        return choice;
    }

    void end(uint8_t) override {
        playEffect(program, EffectClick);
        flushKeyboard(program);
        waitMouseRelease(program);
    }

private:
    SpokenMenu speech_;
};

}  // namespace

void runMainMenu(Program& program, uint8_t& choice) {
    MainMenu menu(program);
    choice = runScene(menu);
}

}  // namespace numora

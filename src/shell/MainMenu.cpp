/*
 * Runs the main menu as a scene whose step returns the child's choice to runMainMenu. build dims,
 * in the background pixels, the portrait of every area that areaOffered turns down, then restores
 * the screen from them. begin sets the menu's idle limit, clears held keys and buttons, and starts
 * the spoken greeting. Each step lets menuStep read the pointer, answers a withheld area with
 * spoken help instead of choosing it, turns an expired idle timer into ChoiceIdle, and passes the
 * result to SpokenMenu. end clicks and clears input again, so nothing carries into the next scene.
 */
#include "shell/MainMenu.h"

#include <array>
#include <vector>

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/MenuStep.h"
#include "scenes/Scene.h"
#include "seemefirst/GrownUps.h"
#include "scenes/SpokenMenu.h"
#include "sound/Effects.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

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
        for (const Section& row : Sections)
            if (!areaOffered(program, row.choice)) dimPortrait(row.portrait);
        restoreBackground(program);
    }

    void begin() override {
        program.idle.limit = MenuIdleLimit;
        resetIdleTimer(program);
        flushKeyboard(program);
        // Waiting for the button to be let go keeps a click still held from the previous scene
        // from picking a portrait.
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
        if (!areaOffered(program, choice)) {
            // A grown-up left this area out today: its picture is dimmed and says so.
            sayHelp(program, HelpLine::NotToday);
            waitMouseRelease(program);
            choice = ChoiceNone;
        }
        pollIdleTimer(program);
        // An expired timer overrides whatever menuStep returned on this step, a picked portrait
        // included.
        if (program.idle.expired) choice = ChoiceIdle;
        speech_.step(program, choice);
        // The menu changes only with the pointer, a choice, a name to say or its idle timer's whole seconds.
        if (choice == ChoiceNone && !speech_.nameDue()) restUntilSomethingChanges(program);
        return choice;
    }

    void end(uint8_t) override {
        playEffect(program, EffectClick);
        flushKeyboard(program);
        waitMouseRelease(program);
    }

private:
    // Each colour of the portrait becomes the palette's colour nearest to it grey and darkened.
    void dimPortrait(const Choice& portrait) {
        const Palette& colours = palette();
        std::array<uint8_t, 256> dimmed{};
        for (int c = 0; c < 256; ++c) {
            // grey is half of a 3:6:1 weighted average, which is what darkens it: a colour of 40,
            // 20, 10 gives (120 + 120 + 10) / 20 = 12.
            const int grey = (3 * colours[3 * c] + 6 * colours[3 * c + 1] + colours[3 * c + 2]) / 20;
            int best = 0, bestDistance = 1 << 30;
            // The search starts at entry 1 and replaces only on a strictly smaller distance, so
            // entry 0 is never picked and ties keep the lowest index.
            for (int d = 1; d < 256; ++d) {
                int distance = 0;
                for (int k = 0; k < 3; ++k) distance += (colours[3 * d + k] - grey) * (colours[3 * d + k] - grey);
                if (distance < bestDistance) best = d, bestDistance = distance;
            }
            dimmed[static_cast<std::size_t>(c)] = static_cast<uint8_t>(best);
        }
        Surface background = backgroundPixels(program);
        // The portrait's box is inclusive at both ends.
        for (int y = portrait.y1; y <= portrait.y2; ++y)
            for (int x = portrait.x1; x <= portrait.x2; ++x) {
                uint8_t& pixel = background[static_cast<std::size_t>(ScreenWidth * y + x)];
                pixel = dimmed[pixel];
            }
    }

    SpokenMenu speech_;
};

}  // namespace

void runMainMenu(Program& program, uint8_t& choice) {
    MainMenu menu(program);
    choice = runScene(menu);
}

}  // namespace numora

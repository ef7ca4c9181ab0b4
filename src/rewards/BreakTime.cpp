/*
 * The break screen and the play-time clock. startPlayTime records the start time. playTimeOver
 * compares the seconds since then with the play-time control. showBreakTime runs a scene that
 * draws a message and the mascot, fades in, speaks its help line and waits for a touch, or for the
 * idle limit of 10.
 */
#include "rewards/BreakTime.h"

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "program/Program.h"
#include "scenes/PagesScreen.h"
#include "scenes/Scene.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

constexpr uint8_t BreakIdleLimit = 10;
constexpr int16_t MascotX = 132, MascotY = 70;

class BreakTime final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override { return {.name = "break", .screen = PagesScreen, .inGamePalette = true}; }
    void build() override {
        setPageInkGrey(program);
        restoreBackground(program);
        Surface work = workSurface(program);
        drawText(program, ScreenWidth / 2, 24, "Time for a break!", work, true);
        drawSprite(MascotX, MascotY, program.resident.mascotSprites.bytes(), work, false);
        presentFrame(program);
    }
    void show() override { fadeIn(program, palette(), FadeSteps, FadeDelayMs); }
    void begin() override { sayHelp(program, HelpLine::TimeForABreak); }
    uint8_t step() override {
        return waitForTouchStep({.idleLimit = BreakIdleLimit, .start = TouchWait::Start::ReleaseThenDropKeys,
                                 .end = TouchWait::End::ReleaseThenDropKeys});
    }
    void end(uint8_t) override {
        // Stops the help even when the touch came before the spoken line finished. idle.expired is
        // always left false on leaving this screen.
        stopHelp(program);
        program.idle.expired = false;
    }
};

}  // namespace

bool playTimeOver(Program& program) {
    const uint8_t minutes = program.household.controls.playMinutes;
    // A control of 0 minutes never ends play. With 20 minutes, play is over once 1200 seconds have
    // passed.
    return minutes > 0 && program.machine.localSeconds() - program.playTimeStartedAt >= 60 * minutes;
}

void showBreakTime(Program& program) {
    BreakTime screen(program);
    runScene(screen);
}

void startPlayTime(Program& program) { program.playTimeStartedAt = program.machine.localSeconds(); }

}  // namespace numora

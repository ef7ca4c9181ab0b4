// The grown-ups' gate: a marked spot to hold for three seconds while a bar fills. A grown-up reads
// "Hold here" and waits; a four-year-old taps, or lets go before the bar is full, and the bar empties.
#include "seemefirst/GrownUps.h"

#include <algorithm>

#include "graphics/Display.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/MenuStep.h"
#include "scenes/PagesScreen.h"
#include "scenes/Pointer.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "sound/Effects.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

// Three seconds in hundredths of the clock.
constexpr int32_t HoldHundredths = 300;
constexpr int16_t BarStepMs = 20;
// A held Enter repeats; the hold lasts while the repeats keep coming.
constexpr int32_t KeyHoldHundredths = 20;
constexpr uint8_t GateIdleLimit = 20;
constexpr int16_t SpotX1 = 90, SpotY1 = 60, SpotX2 = 229, SpotY2 = 130;
constexpr int16_t BarX1 = 100, BarY1 = 112, BarX2 = 219, BarY2 = 122;
constexpr uint8_t SpotFace = 73, SpotEdge = 6, BarEmpty = 74, BarFull = 6;
// The two choices step returns; runScene hands them back, and only Passed opens the gate.
constexpr uint8_t Passed = 1, NotPassed = 2;

class GrownUpGate final : public Scene {
public:
    using Scene::Scene;
    // The default BackgroundAndWork surfaces hold the pages screen, and the scene fades into the
    // game palette.
    Setup setup() const override { return {.name = "gate", .screen = PagesScreen, .inGamePalette = true}; }

    void build() override {
        setMouseWindow(program, 0, 0, 310, 190);
        setPageInkGrey(program);
        restoreBackground(program);
        Surface work = workSurface(program);
        drawText(program, ScreenWidth / 2, 12, "Ask a grown-up", work, true);
        drawSmallText(program, ScreenWidth / 2, 36, "Grown-ups: hold the button or a finger on the", work, true);
        drawSmallText(program, ScreenWidth / 2, 46, "yellow box (or hold Enter) until the bar is full.", work, true);
        fillRect(work, SpotX1, SpotY1, SpotX2, SpotY2, SpotEdge);
        fillRect(work, SpotX1 + 3, SpotY1 + 3, SpotX2 - 3, SpotY2 - 3, SpotFace);
        // The spot's rectangle drawn here is the same one step tests the press against.
        drawText(program, ScreenWidth / 2, SpotY1 + 16, "Hold here", work, true);
        fillRect(work, BarX1, BarY1, BarX2, BarY2, BarEmpty);
        presentFrame(program);
    }
    // Only the fade: build has already put the whole frame up, so the default background copy is
    // left out.
    void show() override { fadeIn(program, palette(), FadeSteps, FadeDelayMs); }
    void begin() override {
        program.idle.limit = GateIdleLimit;
        resetIdleTimer(program);
        flushKeyboard(program);
        // Waiting for release keeps a press carried over from the screen before from starting the
        // hold.
        waitMouseRelease(program);
        drawPointerAtMouse(program);
        sayHelp(program, HelpLine::AskGrownUp);
    }

    uint8_t step() override {
        readMouseState(program);
        const int32_t now = hundredthsOfDay(program);
        const MouseState& mouse = program.mouse;
        // Every waiting key is drained each pass; an extended key's second byte is read off so it
        // is never taken as a key of its own.
        while (keyWaiting(program)) {
            const uint8_t key = readKey(program);
            if (key == KeyEsc) return NotPassed;
            if (key == KeyExtended) readKey(program);
            // Each repeat of Enter pushes the end of the hold 0.2 seconds further, so letting go
            // ends it within that time.
            if (key == KeyEnter) keyHeldUntil_ = now + KeyHoldHundredths;
        }
        // Only a pressed button inside the spot counts; hovering over it does not.
        const bool onSpot = mouse.buttons != 0 && mouse.x >= SpotX1 && mouse.x <= SpotX2 && mouse.y >= SpotY1 && mouse.y <= SpotY2;
        const bool held = onSpot || now < keyHeldUntil_;
        // Letting go empties the bar. A clock earlier than the start, as after midnight, also
        // starts the hold again.
        if (!held || now < heldSince_) heldSince_ = -1;
        else if (heldSince_ < 0) heldSince_ = now;
        if (held) resetIdleTimer(program);
        // Example: held since 1000, now 1150 gives 150, half of the 300 needed.
        const int32_t heldFor = heldSince_ < 0 ? 0 : now - heldSince_;
        showBar(std::min(heldFor, HoldHundredths));
        movePointerIfMoved(program);
        if (heldFor >= HoldHundredths) return Passed;
        pollIdleTimer(program);
        if (program.idle.expired) return NotPassed;
        // The bar fills in small steps while the spot is held; otherwise only a touch changes anything.
        if (held) waitMilliseconds(program, BarStepMs);
        else program.machine.nothingBeforeClockStep(100);
        return ChoiceNone;
    }

    void end(uint8_t choice) override {
        stopHelp(program);
        program.idle.expired = false;
        // The coin is heard only when the gate opens.
        if (choice == Passed) playEffect(program, EffectCoin);
        waitMouseRelease(program);
        flushKeyboard(program);
    }

private:
    void showBar(int32_t heldFor) {
        // Example: heldFor 150 gives 100 + 119 * 150 / 300 = 159, about half the bar.
        const int16_t filledTo = static_cast<int16_t>(BarX1 + (BarX2 - BarX1) * heldFor / HoldHundredths);
        // Nothing is drawn while the filled edge stays in the same column.
        if (filledTo == shownTo_) return;
        shownTo_ = filledTo;
        Surface work = workSurface(program);
        fillRect(work, BarX1, BarY1, BarX2, BarY2, BarEmpty);
        // At zero the bar stays fully empty rather than filling its first column.
        if (heldFor > 0) fillRect(work, BarX1, BarY1, filledTo, BarY2, BarFull);
        // The pointer is taken off, the bar copied from the workSurface, and the pointer drawn
        // again, so the copy neither paints over the pointer nor leaves it stale.
        restoreUnderPointer(program);
        copyRect(work, displaySurface(program), BarX1, BarY1, BarX2, BarY2);
        drawPointerAtMouse(program);
    }

    int32_t heldSince_ = -1;
    int32_t keyHeldUntil_ = 0;
    // Starts at the empty edge build drew, so the first pass at zero draws nothing.
    int16_t shownTo_ = BarX1;
};

}  // namespace

bool grownUpPasses(Program& program) {
    GrownUpGate gate(program);
    return runScene(gate) == Passed;
}

// With the gate off no scene runs at all.
bool askForGrownUp(Program& program) { return !program.household.controls.gate || grownUpPasses(program); }

}  // namespace numora

// The real machine's window, with SDL's events pushed into its queue (the tests run with SDL's dummy
// video driver): fingers drive the mouse driver as a child's finger would, and the window's own
// events (closing, losing focus, a resize, minimising) leave the program in a sound state.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "platform/ProgramExit.h"
#include "platform/sdl/SdlMachine.h"

namespace numora::testing {
namespace {

void pushFinger(Uint32 type, float x, float y, SDL_FingerID finger = 1) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
}

class SdlWindow : public ::testing::Test {
protected:
    TempDirectory dir;
    SdlMachine machine{dir.path()};
    MouseDriverReading afterEvents() {
        machine.delayMilliseconds(1);
        return machine.readMouseDriver();
    }
};

TEST_F(SdlWindow, ATapIsAClickWhereTheFingerIs) {
    pushFinger(SDL_FINGERDOWN, 0.25f, 0.5f);
    pushFinger(SDL_FINGERUP, 0.25f, 0.5f);
    MouseDriverReading tap = afterEvents();
    EXPECT_NEAR(tap.x, 160, 2);
    EXPECT_NEAR(tap.y, 100, 2);
    EXPECT_EQ(tap.buttons, 1) << "a tap between two reads still reads as a click once";
    EXPECT_EQ(afterEvents().buttons, 0);
}

TEST_F(SdlWindow, ADragMovesThePointerWithTheButtonDown) {
    pushFinger(SDL_FINGERDOWN, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 0.9f, 0.95f);
    MouseDriverReading dragged = afterEvents();
    EXPECT_NEAR(dragged.x, 576, 2);
    EXPECT_NEAR(dragged.y, 190, 2);
    EXPECT_EQ(dragged.buttons, 1);
    pushFinger(SDL_FINGERUP, 0.9f, 0.95f);
    EXPECT_EQ(afterEvents().buttons, 0);
}

TEST_F(SdlWindow, ASecondFingerDoesNotTakeThePointer) {
    pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f, 1);
    pushFinger(SDL_FINGERDOWN, 0.9f, 0.9f, 2);
    pushFinger(SDL_FINGERUP, 0.9f, 0.9f, 2);
    MouseDriverReading reading = afterEvents();
    EXPECT_NEAR(reading.x, 320, 2);
    EXPECT_EQ(reading.buttons, 1);
}

void pushWindowEvent(Uint8 what, int width = 0, int height = 0) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

TEST_F(SdlWindow, LosingTheFocusLetsTheButtonGo) {
    pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
    afterEvents();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    afterEvents();
    EXPECT_EQ(afterEvents().buttons, 0);
}

TEST_F(SdlWindow, AResizeAndMinimisingDuringAFadeKeepThePictureGoing) {
    machine.setDisplayMode(DisplayMode::Graphics);
    for (int step = 0; step < 64; ++step) {
        for (int index = 0; index < 256; ++index)
            machine.setDacEntry(static_cast<uint8_t>(index), static_cast<uint8_t>(step), 0, 0);
        if (step == 10) pushWindowEvent(SDL_WINDOWEVENT_RESIZED, 1000, 700);
        if (step == 20) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (step == 30) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        machine.delayMilliseconds(1);
    }
    pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
    EXPECT_EQ(afterEvents().buttons, 1) << "input still arrives";
}

TEST_F(SdlWindow, ClosingTheWindowIsAQuitNotAnError) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(machine.delayMilliseconds(1), WindowClosed);
}

}  // namespace
}  // namespace numora::testing

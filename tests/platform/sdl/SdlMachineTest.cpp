// The real machine's window, with SDL's events pushed into its queue (the tests run with SDL's dummy
// video driver): fingers drive the mouse driver as a child's finger would, and the window's own
// events (closing, losing focus, a resize, minimising) leave the program in a sound state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorFixture.h"
#include "platform/ProgramExit.h"
#include "platform/sdl/FrameRhythm.h"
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

// The machine's window, found among SDL's.
SDL_Window* theWindow() {
    constexpr Uint32 MostIds = 10000;
    for (Uint32 id = 1; id < MostIds; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The picture takes a new place in the window while the mouse stands still: the pointer goes where the
// mouse is over the new picture, without waiting for the mouse to move.
TEST_F(SdlWindow, AfterAResizeOrAFullscreenSwitchThePointerIsWhereTheMouseIs) {
    SDL_Window* window = theWindow();
    ASSERT_TRUE(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_EQ(width * 3, height * 4) << "the test takes a window of the picture's shape";
    SDL_WarpMouseInWindow(window, 480, 360);
    MouseDriverReading before = afterEvents();
    EXPECT_NEAR(before.x, 480 * 640 / width, 2);
    EXPECT_NEAR(before.y, 360 * 200 / height, 2);

    SDL_SetWindowSize(window, 1280, 960);
    MouseDriverReading resized = afterEvents();
    EXPECT_NEAR(resized.x, 240, 2);
    EXPECT_NEAR(resized.y, 75, 2);

    pushKey(SDLK_F11);
    MouseDriverReading fullscreen = afterEvents();
    ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GetWindowSize(window, &width, &height);
    SDL_Rect picture{0, 0, width, height};
    if (width * 3 > height * 4) picture.w = height * 4 / 3;
    else picture.h = width * 3 / 4;
    picture.x = (width - picture.w) / 2;
    picture.y = (height - picture.h) / 2;
    EXPECT_NEAR(fullscreen.x, (480 - picture.x) * 640 / picture.w, 2);
    EXPECT_NEAR(fullscreen.y, (360 - picture.y) * 200 / picture.h, 2);
}

// The window is made hidden and shown once it has its minimum size (what X11 window managers get
// from it is checked by scripts/test-package, under Xvfb).
TEST(SdlWindowSize, TheWindowIsShownWithItsMinimumSizeInEveryShapeAndStart) {
    struct Case {
        WindowOptions options;
        int minimumHeight;
    };
    for (const Case& c : {Case{{.squarePixels = false, .fullscreen = false}, 480},
                          Case{{.squarePixels = false, .fullscreen = true}, 480},
                          Case{{.squarePixels = true, .fullscreen = true}, 400}}) {
        SCOPED_TRACE(std::string(c.options.fullscreen ? "fullscreen" : "windowed") +
                     (c.options.squarePixels ? ", square pixels" : ""));
        TempDirectory dir;
        SdlMachine machine(dir.path(), std::nullopt, c.options);
        SDL_Window* window = theWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(bool(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP), c.options.fullscreen);
        EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
        int width = 0, height = 0;
        SDL_GetWindowMinimumSize(window, &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, c.minimumHeight);
    }
}

// The environment of a machine with no display, restored afterwards.
class Environment {
public:
    void set(const char* name, const char* value) {
        keep(name);
        ::setenv(name, value, 1);
    }
    void unset(const char* name) {
        keep(name);
        ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : kept_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    void keep(const char* name) {
        const char* value = std::getenv(name);
        kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

// With no display SDL would open a window nobody sees, and the program would wait for ever for a key.
TEST(SdlWindowDisplay, WithNoDisplayTheWindowIsRefusedUnlessTheUserChoseTheDriver) {
    TempDirectory dir;
    Environment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    environment.unset("SDL_VIDEODRIVER");
    // SDL's drivers load system libraries that keep memory the leak checker would blame on the test:
    // each window is tried in a process of its own, which says how it went and ends at once.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto tryWindow = [&] {
        try {
            SdlMachine machine(dir.path());
            std::fprintf(stderr, "a window opened on %s\n", SDL_GetCurrentVideoDriver());
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(tryWindow(), ::testing::ExitedWithCode(0), "cannot open a window: no display");
    for (const char* chosen : {"offscreen", "dummy"}) {
        SCOPED_TRACE(chosen);
        environment.set("SDL_VIDEODRIVER", chosen);
        EXPECT_EXIT(tryWindow(), ::testing::ExitedWithCode(0), std::string("a window opened on ") + chosen);
    }
}

// Frames in a row come one a screen period apart; a frame drawn after a still moment is shown at
// once, even when the machine looked for one in vain a moment before (it used to wait a whole period
// then, and wake once more only to show it).
TEST(SdlWindowFrames, AFrameAfterAStillMomentIsShownAtOnceAndFramesInARowKeepThePeriod) {
    using namespace std::chrono_literals;
    const FrameRhythm::Clock::time_point start{};
    FrameRhythm frames;
    frames.start(start, 16ms);
    ASSERT_TRUE(frames.due(start));
    frames.shown(start);
    EXPECT_FALSE(frames.due(start + 15ms)) << "a frame right after another waits for the screen";
    EXPECT_TRUE(frames.due(start + 16ms));
    frames.shown(start + 20ms);
    EXPECT_EQ(frames.next(), start + 32ms) << "frames in a row keep their rhythm";
    // Still from here: the machine looks at 100 ms and finds nothing new, then the program draws.
    EXPECT_TRUE(frames.due(start + 100ms));
    EXPECT_TRUE(frames.due(start + 101ms)) << "a look that found nothing holds back no frame";
    frames.shown(start + 101ms);
    EXPECT_EQ(frames.next(), start + 117ms) << "after a still moment the rhythm starts again";
}

TEST_F(SdlWindow, ClosingTheWindowIsAQuitNotAnError) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(machine.delayMilliseconds(1), WindowClosed);
}

}  // namespace
}  // namespace numora::testing

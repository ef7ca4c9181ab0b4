// Fades, frame presentation and the demo window's wipes, watched millisecond by millisecond.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "platform/common/CommonMachine.h"

namespace numora::testing {
namespace {

// The DAC entry 0 as it stands during each wait of a fade.
std::vector<std::array<uint8_t, 3>> fadeLevels(bool in) {
    // Entry 0 is red 63, green 0 and blue 32, so each step shows a new red, and blue checks the
    // rounding; the rest of the palette stays black.
    Bench bench;
    Palette palette{};
    palette[0] = 63;
    palette[1] = 0;
    palette[2] = 32;
    std::vector<std::array<uint8_t, 3>> levels;
    // Called while the fade waits; a level is kept only when it differs from the last one, so a
    // wait spanning many steps still yields one entry per level shown.
    bench.machine.setStepObserver([&] {
        const auto& dac = bench.machine.dac();
        std::array<uint8_t, 3> entry{dac[0], dac[1], dac[2]};
        if (levels.empty() || levels.back() != entry) levels.push_back(entry);
    });
    if (in) fadeIn(bench.program, palette, 15, 10);
    else fadeOut(bench.program, palette, 15, 10);
    // Cleared before returning, because the observer holds references to levels and palette,
    // locals that are gone once the function returns.
    bench.machine.setStepObserver({});
    const auto& dac = bench.machine.dac();
    // Read after the fade returns and pushed unconditionally, since the final level may be set
    // with no wait after it for the observer to catch; for a fade-in this is the palette itself.
    levels.push_back({dac[0], dac[1], dac[2]});
    EXPECT_EQ(bench.machine.now(), 140u) << "fourteen waits of 10 ms";
    return levels;
}

TEST(Fades, FadeInPassesFourteenLevelsRoundedHalfUpAndEndsOnThePalette) {
    auto levels = fadeLevels(true);
    std::vector<int> reds;
    for (const auto& level : levels) reds.push_back(level[0]);
    // Step k shows 63 * k / 15 rounded half up: step 1 is 4.2, so 4, step 3 is 12.6, so 13, and
    // the fifteenth is exactly 63.
    EXPECT_EQ(reds, (std::vector<int>{4, 8, 13, 17, 21, 25, 29, 34, 38, 42, 46, 50, 55, 59, 63}));
    EXPECT_EQ(levels[7][2], 17) << "blue at step 8: 8 * 32 / 15 = 17.07";
    // Green 0 scales to 0 at every step.
    for (const auto& level : levels) EXPECT_EQ(level[1], 0);
}

TEST(Fades, FadeOutStartsBelowThePaletteAndEndsBlack) {
    auto levels = fadeLevels(false);
    // Fifteen entries in all, the last one black; the first is 63 * 14 / 15 = 58.8, rounded to 59.
    ASSERT_EQ(levels.size(), 15u);
    EXPECT_EQ(levels.front()[0], 59);
    EXPECT_EQ(levels.back(), (std::array<uint8_t, 3>{0, 0, 0}));
    // The fade-out never shows the palette itself: its first change is already below it.
    for (const auto& level : levels) EXPECT_NE(level[0], 63);
}

TEST(Fades, OneStepIsASingleJumpWithoutAWait) {
    Bench bench;
    Palette palette{};
    // Every one of the 768 components is 40; checking index 767, the last blue, shows the whole
    // palette was set and not only entry 0.
    palette.fill(40);
    // With one step the level jumps straight to the target and no 10 ms wait is taken, so the
    // clock stays at 0.
    fadeIn(bench.program, palette, 1, 10);
    EXPECT_EQ(bench.machine.now(), 0u);
    EXPECT_EQ(bench.machine.dac()[767], 40);
    fadeOut(bench.program, palette, 1, 10);
    EXPECT_EQ(bench.machine.dac()[767], 0);
}

class Presenting : public ::testing::Test {
protected:
    // The work surface gets values 1 to 200 and the display 255, a value the work surface never
    // holds, so any display pixel other than 255 was written by presentFrame.
    Presenting() {
        enterGraphicsMode(bench.program);
        allocateSceneSurfaces(bench.program);
        Surface work = workSurface(bench.program);
        for (std::size_t i = 0; i < work.size(); ++i) work[i] = static_cast<uint8_t>(1 + i % 200);
        std::fill(displaySurface(bench.program).begin(), displaySurface(bench.program).end(), 255);
    }
    // The window bounds are inclusive on all four sides.
    static bool inWindow(std::size_t offset) {
        int x = static_cast<int>(offset % 320), y = static_cast<int>(offset / 320);
        return x >= DemoWindowLeft && x <= DemoWindowRight && y >= DemoWindowTop && y <= DemoWindowBottom;
    }
    // Counts display pixels that are no longer 255, and fails the test for each such pixel outside
    // the demo window.
    std::size_t windowPixelsShown() {
        Surface display = displaySurface(bench.program);
        std::size_t shown = 0;
        for (std::size_t i = 0; i < display.size(); ++i) {
            if (display[i] != 255) {
                EXPECT_TRUE(inWindow(i)) << "pixel " << i % 320 << "," << i / 320 << " outside the window";
                ++shown;
            }
        }
        return shown;
    }
    Bench bench;
};

TEST_F(Presenting, OutsideDemoModeOrInPreviewModeTheWholeFrameIsCopied) {
    // Outside demo mode, and in demo mode with preview on: both copy the whole work surface as it
    // is, without applying the offset of 777.
    for (Presentation flags : {Presentation{false, false, true, 777}, Presentation{true, true, true, 777}}) {
        bench.program.presentation = flags;
        presentFrame(bench.program);
        EXPECT_TRUE(std::equal(workSurface(bench.program).begin(), workSurface(bench.program).end(),
                               displaySurface(bench.program).begin()));
        EXPECT_TRUE(bench.program.presentation.demoWipePending) << "only a demo-window presentation clears it";
    }
}

TEST_F(Presenting, TheDemoWindowTakesItsPixelsFromTheOffsetPartOfTheWorkSurface) {
    // With no wipe pending the window fills at once: its first pixel, display offset 18908 = (28,
    // 59), reads work offset 18908 - 62356 + 65536 = 22088, which is (8, 69).
    bench.program.presentation = {true, false, false, 62356};
    presentFrame(bench.program);
    EXPECT_EQ(windowPixelsShown(), 264u * 96u);
    Surface display = displaySurface(bench.program), work = workSurface(bench.program);
    EXPECT_EQ(display[18908], work[22088]) << "the window's first pixel shows (8, 69)";
    // The window's last pixel, (291, 154), follows the same sum taken modulo 65536.
    EXPECT_EQ(display[320 * 154 + 291], work[(320 * 154 + 291 - 62356 + 65536) % 65536]);
}

TEST_F(Presenting, AnOffsetPointingPastTheWorkSurfaceShowsBlackThere) {
    // The work surface is filled with 9, so a 9 marks a pixel read from inside it.
    bench.program.presentation = {true, false, false, 1};
    std::fill(workSurface(bench.program).begin(), workSurface(bench.program).end(), 9);
    bench.program.presentation.demoViewOffset = 18908 + 1;  // the window's first pixel reads offset 65,535
    // The first window pixel reads offset 18908 - 18909, which wraps to 65535, past the end of the
    // work surface, and shows 0; the next pixel reads offset 0 and shows 9.
    presentFrame(bench.program);
    EXPECT_EQ(displaySurface(bench.program)[18908], 0);
    EXPECT_EQ(displaySurface(bench.program)[18909], 9);
}

// Every wipe: the passes each reveal a new, equal share of the window, nothing outside it, and
// together every window pixel exactly once.
TEST_F(Presenting, EachWipeWritesEveryWindowPixelExactlyOnceAndNothingOutside) {
    // Each wipe kind is keyed by the order in which its passes fill the window's first 4x4 cell,
    // with the column wipe as an empty list; seeds are tried until all four kinds have appeared.
    std::set<std::vector<std::size_t>> kindsSeen;
    for (uint32_t seed = 1; seed < 200 && kindsSeen.size() < 4; ++seed) {
        std::fill(displaySurface(bench.program).begin(), displaySurface(bench.program).end(), 255);
        // The seed decides which wipe the program's random numbers choose.
        bench.program.random.seed(seed);
        bench.program.presentation = {true, false, true, 14424};
        std::vector<std::size_t> revealed;  // pixels shown at each wait
        std::vector<std::size_t> firstPixelOfPass;
        bench.machine.setStepObserver([&] {
            std::size_t shown = windowPixelsShown();
            // A pass is counted when the number of window pixels shown changes between steps.
            if (revealed.empty() || revealed.back() != shown) {
                revealed.push_back(shown);
                // Remember which pixel of the first 4x4 cell this pass filled, to tell the orders apart.
                Surface display = displaySurface(bench.program);
                for (int cell = 0; cell < 16; ++cell) {
                    std::size_t at = 320 * (DemoWindowTop + cell / 4) + DemoWindowLeft + cell % 4;
                    if (display[at] != 255 && std::find(firstPixelOfPass.begin(), firstPixelOfPass.end(), cell) ==
                                                  firstPixelOfPass.end())
                        firstPixelOfPass.push_back(static_cast<std::size_t>(cell));
                }
            }
        });
        presentFrame(bench.program);
        bench.machine.setStepObserver({});
        EXPECT_FALSE(bench.program.presentation.demoWipePending);
        std::size_t passes = revealed.size();
        // The window holds 264 * 96 = 25344 pixels: eight passes reveal 3168 each, and sixteen
        // passes reveal 1584 each.
        ASSERT_TRUE(passes == 8 || passes == 16) << "seed " << seed;
        for (std::size_t pass = 0; pass < passes; ++pass)
            EXPECT_EQ(revealed[pass], (pass + 1) * 264 * 96 / passes) << "seed " << seed << " pass " << pass;
        Surface display = displaySurface(bench.program), work = workSurface(bench.program);
        for (std::size_t i = 0; i < display.size(); ++i)
            if (inWindow(i)) {
                // After the wipe every window pixel holds what the plain copy would show: work
                // offset (i - 14424) modulo 65536.
                ASSERT_EQ(display[i], work[(i - 14424 + 65536) % 65536]);
            }
        // All eight-pass wipes count as one kind, the column wipe, so their cell order is not
        // kept.
        kindsSeen.insert(passes == 8 ? std::vector<std::size_t>{} : firstPixelOfPass);
    }
    EXPECT_EQ(kindsSeen.size(), 4u) << "the column wipe and the three dissolve orders";
}

TEST(Modes, GraphicsModeClearsTheScreenAndTextModeTheCells) {
    Bench bench;
    enterGraphicsMode(bench.program);
    // A pixel set between two entries to graphics mode; entering again clears it to 0.
    displaySurface(bench.program)[100] = 7;
    enterGraphicsMode(bench.program);
    EXPECT_EQ(displaySurface(bench.program)[100], 0);
    // Text written to the cells; entering text mode blanks them, as cell 0 turning back to a space
    // shows.
    bench.machine.writeText("hello", 7);
    enterTextMode(bench.program);
    EXPECT_EQ(bench.machine.textMemory()[0], ' ');
    EXPECT_EQ(bench.machine.displayMode(), DisplayMode::Text);
}

// Pixel 1 uses colour 1, whose components sit at DAC bytes 3 to 5 and come out at RGB bytes 3 to
// 5: 63 becomes 255, 32 becomes 130 and 1 becomes 4; pixel 0 uses colour 0, which is all zero.
TEST(Snapshots, GraphicsColoursSpreadSixBitsOverEight) {
    std::array<uint8_t, ScreenBytes> pixels{};
    pixels[1] = 1;
    RgbPalette dac{};
    dac[3] = 63;
    dac[4] = 32;
    dac[5] = 1;
    auto rgb = renderGraphicsMode(pixels, dac);
    EXPECT_EQ(rgb[3], 255);
    EXPECT_EQ(rgb[4], 130);
    EXPECT_EQ(rgb[5], 4);
    EXPECT_EQ(rgb[0], 0);
}

TEST(Snapshots, TheTextCursorIsAnUnderlineThatBlinks) {
    std::array<uint8_t, TextBytes> blank{};
    auto image = renderTextMode(blank);
    drawTextCursor(image, 3, 2);
    auto lit = [&](int x, int y) { return image[(y * 640 + x) * 3] != 0; };
    for (int x = 0; x < 640; x += 4)
        for (int y = 0; y < 400; y += 1)
            EXPECT_EQ(lit(x, y), x >= 24 && x < 32 && (y == 46 || y == 47)) << x << "," << y;
    // The cursor is lit for the first TextCursorBlinkMs, dark for the next stretch of the same
    // length, then lit again.
    EXPECT_TRUE(textCursorLit(0));
    EXPECT_TRUE(textCursorLit(TextCursorBlinkMs - 1));
    EXPECT_FALSE(textCursorLit(TextCursorBlinkMs));
    EXPECT_TRUE(textCursorLit(2 * TextCursorBlinkMs));
}

}  // namespace
}  // namespace numora::testing

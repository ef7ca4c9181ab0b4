// The turning coin: the order of its views, its slowing pulse on the display, and the stamp it
// leaves in the scene.
#include <gtest/gtest.h>

#include "GraphicsTestImages.h"
#include "SimulatorFixture.h"
#include "graphics/Pictures.h"

namespace numora::testing {
namespace {

// View k's one-pixel sprite is copied into the frames block starting at FrameOffsets[k], so the
// offsets must leave room for each sprite before the next one begins.
constexpr std::array<uint16_t, 7> FrameOffsets = {0, 171, 316, 425, 502, 611, 756};
constexpr uint8_t FirstViewColour = 100;  // view k (0..6) is a single pixel of colour 100 + k

// The fixture builds a sparkle frame block in which view k is a lone pixel of colour 100 + k at
// the sprite's origin, so reading a single pixel tells which view was drawn last.
class SparkleBench : public ::testing::Test {
protected:
    SparkleBench() {
        // The 927-byte block must hold every sprite at its offset, because std::copy below writes
        // with no bound check.
        Block frames(bench.program.memory, 927);
        for (std::size_t k = 0; k < FrameOffsets.size(); ++k) {
            auto sprite = makeSprite(0, 0, {{0, 0, {static_cast<uint8_t>(FirstViewColour + k)}}});
            std::copy(sprite.begin(), sprite.end(), frames.data() + FrameOffsets[k]);
        }
        // After the move the program owns the block, and the sparkle routines find their frames in
        // the resident set.
        bench.program.resident.sparkleFrames = std::move(frames);
    }
    // Turns a pixel back into a view index: colour 100 gives 0 and 106 gives 6. Any colour outside
    // 100..106 gives a number outside 0..6, so it never matches an expected view.
    static int viewOf(uint8_t colour) { return colour - FirstViewColour; }
    Bench bench;
};

TEST_F(SparkleBench, StepsTurnTheCoinThroughItsCycleAndStampTheFullFaceAtTheEnd) {
    allocateSceneSurfaces(bench.program);
    std::fill(backgroundPixels(bench.program).begin(), backgroundPixels(bench.program).end(), 0);
    // The pixel read below is 320 * 30 + 40 = 9640, so the first two members are taken as x 40 and
    // y 30. The third is the countdown the loop waits on, so 13 steps are drawn, one for each
    // expected view.
    bench.program.sparkle = {40, 30, 13};
    std::vector<int> views;
    // Each pass first checks the background, which proves that only the final step stamps the face
    // into it.
    while (bench.program.sparkle.countdown != 0) {
        EXPECT_EQ(backgroundPixels(bench.program)[320 * 30 + 40], 0) << "no stamp before the last step";
        // The work surface is rebuilt from the background before each step, so the pixel read
        // afterwards shows only this step's view.
        restoreBackground(bench.program);
        sparkleStep(bench.program);
        views.push_back(viewOf(workSurface(bench.program)[320 * 30 + 40]));
    }
    // One cycle runs 1, 0, then up to 6 and back down to 1, which is 13 views. The face (view 0)
    // left behind is checked in the background, not on the work surface.
    EXPECT_EQ(views, (std::vector<int>{1, 0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(viewOf(backgroundPixels(bench.program)[320 * 30 + 40]), 0);
    // Releases the surfaces allocated at the start of the test.
    freeSceneSurfaces(bench.program);
}

TEST_F(SparkleBench, SparkleAtPulsesSlowerEachRepetitionAndKeepsOrRestoresTheFace) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "restore");
        // Filling with i % 50 keeps every colour in 0..49, so no original pixel can be mistaken
        // for a view colour of 100..106.
        Surface display = displaySurface(bench.program);
        for (std::size_t i = 0; i < ScreenBytes; ++i) display[i] = static_cast<uint8_t>(i % 50);
        const std::vector<uint8_t> before(display.begin(), display.end());
        // The free byte count is recorded so that any rectangle sparkleAt saves and does not
        // release shows up as a difference at the end.
        const uint32_t freeBefore = bench.program.memory.freeBytes();
        std::vector<int> views;
        std::vector<uint64_t> changes;
        // The observer runs as the machine steps and logs a view and the machine time only when
        // the watched pixel changes, so changes[i] is the moment views[i] appeared.
        bench.machine.setStepObserver([&] {
            int view = viewOf(display[320 * 60 + 200]);
            if (views.empty() || views.back() != view) {
                views.push_back(view);
                changes.push_back(bench.machine.now());
            }
        });
        const uint64_t start = bench.machine.now();
        // A delay unit of 100 ms: the waits stand out clearly from the clock's 55 ms ticks.
        sparkleAt(bench.program, 200, 60, 100, 2, keep);
        // The lambda holds references to display, views and changes, which die at the end of this
        // pass, so it must be cleared before the loop goes round.
        bench.machine.setStepObserver({});

        // One pulse is twelve views ending in the face, view 0. With 2 repetitions there are 24
        // changes, and indices 12..23 belong to the second repetition.
        std::vector<int> pulse = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0};
        std::vector<int> twice = pulse;
        twice.insert(twice.end(), pulse.begin(), pulse.end());
        EXPECT_EQ(views, twice);
        ASSERT_EQ(changes.size(), 24u);
        // The gap between views 2 and 3 of the first repetition must be at least one delay unit of
        // 100. The upper bound of 170 leaves room for one 55 ms clock tick of lateness.
        EXPECT_GE(changes[2] - changes[1], 100u);
        EXPECT_LT(changes[2] - changes[1], 170u);
        // Indices 13 and 14 are the same step in the second repetition, where the delay unit has
        // doubled to 200.
        EXPECT_GE(changes[14] - changes[13], 200u) << "the second repetition waits twice as long";
        EXPECT_LT(changes[14] - changes[13], 270u);
        // The total wait is at least 12 waits of 100 plus 12 waits of 200, which is 3600.
        EXPECT_GE(bench.machine.now() - start, 12u * 100 + 12u * 200);

        // With keep the face stays on the pixel. Without keep the pixel goes back to its original
        // colour.
        if (keep) EXPECT_EQ(viewOf(display[320 * 60 + 200]), 0);
        else EXPECT_EQ(display[320 * 60 + 200], before[320 * 60 + 200]);
        // The views are single pixels, so every other byte of the screen must come through
        // unchanged in both modes.
        for (std::size_t i = 0; i < ScreenBytes; ++i)
            if (i != 320 * 60 + 200) {
                ASSERT_EQ(display[i], before[i]) << "pixel " << i;
            }
        EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore) << "the saved rectangle is freed";
    }
}

}  // namespace
}  // namespace numora::testing

// The scene runner: the order in which it calls a scene's hooks, the choice it hands back, the
// surfaces it gives back, and the fade-out a scene may decline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "scenes/Scene.h"

namespace numora::testing {
namespace {

// Recorder logs every hook the runner calls into the shared calls vector, so the test can compare
// the order. Its step hands back the configured choice on the third call and ChoiceNone before
// that.
class Recorder final : public Scene {
public:
    Recorder(Program& program, std::vector<std::string>& calls, uint8_t choice, bool fades)
        : Scene(program), calls_(calls), choice_(choice), fades_(fades) {}
    // Asks for the work surface only and no screen, so build can see program.workSurfaceBlock
    // already set. The runner's last event must end with this name and number, " scene recorder
    // 4".
    Setup setup() const override { return {.name = "recorder", .number = 4, .screen = std::nullopt, .surfaces = Surfaces::WorkOnly}; }
    void build() override { calls_.push_back(program.workSurfaceBlock ? "build with a workSurface" : "build"); }
    void show() override {
        calls_.push_back("show");
        // Loads gamePalette, which the test fills with 40. A DAC whose first byte then reads 0
        // shows that the runner faded out.
        setPalette(program, program.resident.gamePalette);
    }
    void begin() override { calls_.push_back("begin"); }
    uint8_t step() override {
        calls_.push_back("step");
        // steps_ counts the calls. The first two return ChoiceNone and the third returns choice_,
        // for example 5, which the runner passes on to end as "end 5".
        return ++steps_ == 3 ? choice_ : ChoiceNone;
    }
    void end(uint8_t choice) override { calls_.push_back("end " + std::to_string(choice)); }
    bool fadesOut(uint8_t) const override { return fades_; }

private:
    // A reference: the caller's vector must outlive the Recorder.
    std::vector<std::string>& calls_;
    uint8_t choice_;
    bool fades_;
    int steps_ = 0;
};

TEST(SceneRunner, CallsTheHooksInOrderUntilAChoiceAndGivesTheSurfacesBack) {
    // Runs the same checks twice, once for a scene that accepts the fade-out and once for one that
    // declines it.
    for (bool fades : {true, false}) {
        Bench bench;
        Program& program = bench.program;
        enterGraphicsMode(program);
        program.resident.gamePalette.fill(40);
        uint32_t freeBefore = program.memory.freeBytes();
        std::vector<std::string> calls;
        Recorder scene(program, calls, 5, fades);
        EXPECT_EQ(runScene(scene), 5);
        EXPECT_EQ(calls, (std::vector<std::string>{"build with a workSurface", "show", "begin", "step", "step", "step",
                                                   "end 5"}));
        ASSERT_FALSE(bench.machine.events().empty());
        EXPECT_TRUE(bench.machine.events().back().ends_with(" scene recorder 4"));
        // The runner must give back the work surface it allocated: free memory returns to its
        // starting value and workSurfaceBlock is cleared.
        EXPECT_EQ(program.memory.freeBytes(), freeBefore);
        EXPECT_FALSE(program.workSurfaceBlock);
        EXPECT_EQ(bench.machine.dac()[0] == 0, fades) << (fades ? "faded out" : "left in its colours");
    }
}

}  // namespace
}  // namespace numora::testing

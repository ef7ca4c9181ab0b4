// The simulator's autoplay: when it clicks, what it chooses in each mode, the instructions box, and
// the monkey's random play, driven millisecond by millisecond as the simulated machine does.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/Autoplay.h"

namespace numora {
namespace {

// What autoplay did, by the millisecond it did it.
struct Played {
    // Keyed by the millisecond of the call that returned the action. Equal keys keep their
    // insertion order, so a press and a move in the same millisecond replay in order.
    std::multimap<uint64_t, ScriptAction> actions;

    // Replays the moves to track the pointer and records where each press happened; a press made
    // before any move records {-1, -1}. A Buttons action with no buttons set is a release and is
    // skipped.
    std::vector<std::pair<int, int>> clicks() const {
        std::vector<std::pair<int, int>> at;
        std::pair<int, int> mouse{-1, -1};
        for (const auto& [ms, action] : actions) {
            if (action.kind == ScriptAction::Kind::Move) mouse = {action.x, action.y};
            if (action.kind == ScriptAction::Kind::Buttons && action.buttons) at.push_back(mouse);
        }
        return at;
    }
    // Times of presses only; releases, moves and keys are left out.
    std::vector<uint64_t> pressTimes() const {
        std::vector<uint64_t> times;
        for (const auto& [ms, action] : actions)
            if (action.kind == ScriptAction::Kind::Buttons && action.buttons) times.push_back(ms);
        return times;
    }
};

// Polls once for every millisecond in [from, to), the same way the simulated machine asks.
void run(Autoplay& autoplay, Played& played, uint64_t from, uint64_t to) {
    for (uint64_t ms = from; ms < to; ++ms)
        for (const ScriptAction& action : autoplay.actionsDue(ms)) played.actions.emplace(ms, action);
}

// Four targets in a row at y 26; only the third, at x 200, is flagged, and it is the one the
// right-answer tests expect to be clicked.
const std::vector<AnswerTarget> FourHolders = {{40, 26, false}, {120, 26, false}, {200, 26, true}, {280, 26, false}};

TEST(Autoplay, ModesAreNamedAsOnTheCommandLine) {
    EXPECT_EQ(autoplayModeNamed("none"), AutoplayMode::None);
    EXPECT_EQ(autoplayModeNamed("right"), AutoplayMode::Right);
    EXPECT_EQ(autoplayModeNamed("wrong-first"), AutoplayMode::WrongFirst);
    EXPECT_EQ(autoplayModeNamed("monkey"), AutoplayMode::Monkey);
    EXPECT_FALSE(autoplayModeNamed("Right").has_value());
}

// Opened at 1000, pressed at 1700, released at 1760. upper_bound(1700) finds the first action
// after the press's millisecond.
TEST(Autoplay, RightClicksTheRightTargetOnceAboutSevenHundredMillisecondsAfterTheyOpen) {
    Autoplay autoplay(AutoplayMode::Right, 1);
    Played played;
    autoplay.answersOpen(FourHolders, 1000);
    run(autoplay, played, 1000, 5000);
    EXPECT_EQ(played.clicks(), (std::vector<std::pair<int, int>>{{200, 26}}));
    EXPECT_EQ(played.pressTimes(), std::vector<uint64_t>{1700});
    auto release = played.actions.upper_bound(1700);
    ASSERT_NE(release, played.actions.end());
    EXPECT_EQ(release->first, 1760u);
    EXPECT_EQ(release->second.buttons, 0);
}

TEST(Autoplay, WrongFirstTriesEachWrongTargetOnceEvenWhenItStaysOpen) {
    Autoplay autoplay(AutoplayMode::WrongFirst, 1);
    Played played;
    uint64_t now = 0;
    // The answers are reopened four times without closing, and each reopening clicks a fresh
    // target: the three unflagged ones left to right, then the flagged one.
    for (int choice = 0; choice < 4; ++choice) {
        autoplay.answersOpen(FourHolders, now);
        run(autoplay, played, now, now + 2000);
        now += 2000;
    }
    EXPECT_EQ(played.clicks(), (std::vector<std::pair<int, int>>{{40, 26}, {120, 26}, {280, 26}, {200, 26}}));

    // A new problem starts with no target tried.
    autoplay.answersClosed(now);
    autoplay.answersOpen(FourHolders, now);
    run(autoplay, played, now, now + 2000);
    EXPECT_EQ(played.clicks().back(), (std::pair<int, int>{40, 26}));
}

TEST(Autoplay, TheInstructionsBoxGoesWithAClickBeforeTheAnswer) {
    Autoplay autoplay(AutoplayMode::Right, 1);
    Played played;
    autoplay.answersOpen(FourHolders, 0);
    autoplay.sceneEntered("instructions", 50);
    run(autoplay, played, 0, 3000);
    // The instructions box opens at 50 and is clicked away at 750, 700 ms later; the answer
    // follows at 1450, another 700 ms on.
    EXPECT_EQ(played.pressTimes(), (std::vector<uint64_t>{750, 1450}));
    EXPECT_EQ(played.clicks().back(), (std::pair<int, int>{200, 26}));
}

TEST(Autoplay, NothingHappensWithoutOpenAnswersOrInModeNone) {
    for (AutoplayMode mode : {AutoplayMode::Right, AutoplayMode::Monkey}) {
        Autoplay autoplay(mode, 1);
        Played played;
        autoplay.sceneEntered("menu", 0);
        run(autoplay, played, 0, 5000);
        // Answers that open and close in the same millisecond give no time to act, so nothing may
        // be played.
        autoplay.answersOpen(FourHolders, 5000);
        autoplay.answersClosed(5000);
        run(autoplay, played, 5000, 10000);
        EXPECT_TRUE(played.actions.empty());
    }
    // Mode None stays idle even with answers open and the instructions box shown.
    Autoplay idle(AutoplayMode::None, 1);
    Played played;
    idle.answersOpen(FourHolders, 0);
    idle.sceneEntered("instructions", 0);
    run(idle, played, 0, 5000);
    EXPECT_TRUE(played.actions.empty());
}

TEST(Autoplay, TheMonkeyPlaysFromItsSeedAndNeverPressesAltKeys) {
    auto monkey = [](uint32_t seed) {
        Autoplay autoplay(AutoplayMode::Monkey, seed);
        Played played;
        autoplay.answersOpen(FourHolders, 0);
        // 280,000 ms in all, 400 times 700.
        run(autoplay, played, 0, 700 * 400);
        return played;
    };
    Played first = monkey(7);
    std::size_t keys = 0, moves = 0;
    for (const auto& [ms, action] : first.actions) {
        if (action.kind == ScriptAction::Kind::Key) {
            ++keys;
            ASSERT_EQ(action.key.size(), 1u);
            // Every key is a single character, and its first byte must not be zero.
            EXPECT_NE(action.key[0], 0) << "no extended key, so no Alt-X or Alt-Q";
        }
        if (action.kind == ScriptAction::Kind::Move) {
            ++moves;
            // Every move stays within x 0 to 319 and y 0 to 199.
            EXPECT_LE(action.x, 319);
            EXPECT_LE(action.y, 199);
        }
    }
    EXPECT_GT(keys, 20u);
    EXPECT_GT(moves, 200u);
    EXPECT_GT(first.clicks().size(), 100u);
    EXPECT_EQ(first.clicks(), monkey(7).clicks()) << "the same seed plays the same";
    // A different seed must play a different sequence of clicks.
    EXPECT_NE(first.clicks(), monkey(8).clicks());
}

}  // namespace
}  // namespace numora

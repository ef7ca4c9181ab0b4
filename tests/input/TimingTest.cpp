// The clock as the program reads it: waits, ticks, the idle time-out and random numbers.
#include <gtest/gtest.h>

#include <map>

#include "SimulatorFixture.h"
#include "input/Clock.h"
#include "input/Random.h"
#include "input/Waits.h"
#include "platform/common/CommonMachine.h"

namespace numora::testing {
namespace {

// The time is counted in hundredths since midnight. For example, 10:59:58.50 gives
// ((10*60+59)*60+58)*100+50 = 3959850.
int32_t hundredthsAt(int hour, int minute, int second, int hundredths) {
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

// From midnight the clock is read at every millisecond for two seconds. Each change must be 5 or 6
// hundredths, and there must be about 36 changes, since 2 seconds at 18.2 ticks a second is 36.4.
TEST(TimeOfDay, HundredthsMoveInStepsOfFiveOrSixLikeTheSystemTimer) {
    TimeOfDay previous = CommonMachine::timeOfDayAt(0);
    int changes = 0;
    for (uint64_t ms = 1; ms <= 2000; ++ms) {
        TimeOfDay now = CommonMachine::timeOfDayAt(ms);
        // Only seconds and hundredths are compared, which holds because the first two seconds
        // after midnight never cross a minute.
        int step = (now.second * 100 + now.hundredths) - (previous.second * 100 + previous.hundredths);
        if (step != 0) {
            ++changes;
            EXPECT_TRUE(step == 5 || step == 6) << "at " << ms << " ms the clock moved by " << step;
        }
        previous = now;
    }
    EXPECT_NEAR(changes, 36, 1) << "18.2 ticks a second";
}

// The window machine sleeps until the clock's next change: waking later would make the program late,
// and nothing the program reads would be new any earlier.
TEST(TimeOfDay, TheNextChangeIsTheFirstMomentTheClockReadsDifferently) {
    // A day in milliseconds is 86,400,000.
    constexpr uint64_t Day = 24ull * 60 * 60 * 1000;
    auto same = [](TimeOfDay a, TimeOfDay b) {
        return a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
    };
    // The start points cover midnight, nine o'clock, the last three seconds of day one (crossing
    // midnight) and half a second before the end of day three.
    for (uint64_t start : {uint64_t{0}, uint64_t{9 * 3600 * 1000}, Day - 3000, 3 * Day - 500}) {
        for (uint64_t ms = start; ms < start + 3000; ++ms) {
            const uint64_t next = CommonMachine::nextClockChange(ms);
            ASSERT_GT(next, ms);
            // The reading at next - 1 must equal the reading at ms, and the reading at next must
            // differ, so next is exactly the first moment of change.
            ASSERT_TRUE(same(CommonMachine::timeOfDayAt(next - 1), CommonMachine::timeOfDayAt(ms))) << ms;
            ASSERT_FALSE(same(CommonMachine::timeOfDayAt(next), CommonMachine::timeOfDayAt(ms))) << ms;
        }
    }
}

// A loop that waits for whole seconds, or a frame loop for its 50 or 100 ms tick, lets the window
// sleep until this moment: the step the program reads stays the same up to it and changes at it,
// across a minute and midnight too.
TEST(ClockChanges, TheNextStepIsTheFirstTickThatReadsAnotherStep) {
    constexpr uint64_t Day = 24ull * 60 * 60 * 1000;
    // A value of 100 steps by whole seconds, 10 by tenths and 5 by twentieths.
    for (unsigned hundredths : {100u, 10u, 5u}) {
        const auto stepAt = [hundredths](uint64_t ms) {
            const TimeOfDay time = CommonMachine::timeOfDayAt(ms);
            // Whole seconds use the seconds field. Smaller steps divide the hundredths: a reading
            // of 54 gives step 5 for tenths and 10 for twentieths.
            return hundredths == 100 ? time.second : time.hundredths / hundredths;
        };
        // The second start point, 10:59:58, runs across both a minute and an hour. Day - 2500 runs
        // across midnight.
        for (uint64_t start : {uint64_t{0}, uint64_t{10 * 3600 * 1000 + 59 * 60 * 1000 + 58 * 1000}, Day - 2500}) {
            for (uint64_t ms = start; ms < start + 2500; ++ms) {
                const uint64_t next = CommonMachine::nextStepChange(ms, hundredths);
                ASSERT_GT(next, ms);
                // The next step must come within one step's length in milliseconds plus 55. For
                // twentieths that is at most 105 ms ahead.
                ASSERT_LE(next, ms + hundredths * 10 + 55) << hundredths << " at " << ms;
                ASSERT_EQ(stepAt(next - 1), stepAt(ms)) << hundredths << " at " << ms;
                ASSERT_NE(stepAt(next), stepAt(ms)) << hundredths << " at " << ms;
            }
        }
    }
}

TEST(WaitMilliseconds, AcrossAMinuteEndsAfterItsTargetNotAtTheChangeOfTheMinute) {
    // The clock reads in ticks of 5 or 6 hundredths, so the start is only known to within 6 of
    // 10:59:58.50.
    Bench bench(startingAt(10, 59, 58, 50));
    int32_t start = hundredthsOfDay(bench.program);
    ASSERT_NEAR(start, hundredthsAt(10, 59, 58, 50), 6);
    waitMilliseconds(bench.program, 3000);
    int32_t now = hundredthsOfDay(bench.program);
    // 3000 ms is 300 hundredths. The wait must pass the target across the change to 11:00 and
    // overshoot it by no more than one tick.
    EXPECT_GT(now, start + 300);
    EXPECT_LE(now, start + 300 + 6) << "one tick of the clock at most beyond the target";
}

TEST(WaitMilliseconds, AcrossMidnightEndsOnTimeInsteadOfADayLater) {
    // Starting at 23:59:59.00, a 2000 ms wait must end between 1940 and 2100 ms of machine time.
    Bench bench(startingAt(23, 59, 59, 0));
    waitMilliseconds(bench.program, 2000);
    EXPECT_LT(bench.machine.now(), 2100u);
    EXPECT_GE(bench.machine.now(), 1940u);
}

TEST(WaitMilliseconds, ShortWaitsEndAtTheNextTickAndDropTheLastDigit) {
    // Both 0 ms and 9 ms fall below one hundredth once the last digit is dropped. Each wait ends
    // by the next clock tick, within 56 ms.
    for (int16_t ms : {0, 9}) {
        Bench bench;
        waitMilliseconds(bench.program, ms);
        EXPECT_LE(bench.machine.now(), 56u) << ms << " ms waits for the next tick of the clock only";
    }
}

TEST(Ticks, DivideTheHundredths) {
    // At 9:00:00.55 the clock reads 54 hundredths. That gives 54/5 = 10, 54/10 = 5, 54/50 = 1, and
    // second 0.
    Bench bench(startingAt(9, 0, 0, 55));
    TimeOfDay time = bench.machine.timeOfDay();
    ASSERT_EQ(time.hundredths, 54) << "the tenth tick of the second";
    EXPECT_EQ(tick50ms(bench.program), 10);
    EXPECT_EQ(tick100ms(bench.program), 5);
    EXPECT_EQ(tick500ms(bench.program), 1);
    EXPECT_EQ(clockSecond(bench.program), 0);
}

TEST(IdleTimer, ExpiresAtTheChangeOfTheSecondsFieldAfterTheLimit) {
    // The start is 9:00:00.95, five hundredths before the seconds field turns.
    Bench bench(startingAt(9, 0, 0, 95));
    bench.program.idle.limit = 6;
    resetIdleTimer(bench.program);
    int changes = 0;
    uint8_t last = clockSecond(bench.program);
    // pollIdleTimer is called until it sets expired. Every change of lastClockSecond is counted
    // along the way.
    while (!bench.program.idle.expired) {
        pollIdleTimer(bench.program);
        uint8_t second = bench.program.idle.lastClockSecond;
        if (second != last) {
            ++changes;
            last = second;
        }
    }
    // Seven changes are counted: the one just after the reset plus six for the limit. The whole
    // wait stays under 6100 ms.
    EXPECT_EQ(changes, 7);
    EXPECT_LT(bench.machine.now(), 6100u) << "the first change came right after the reset";
}

TEST(IdleTimer, StandsStillWhileThePlayerIsAway) {
    Bench bench(startingAt(9, 0, 0, 95));
    bench.program.idle.limit = 6;
    resetIdleTimer(bench.program);
    // The player is away from 2000 to 62000. The idle seconds of that minute must not count toward
    // the limit of 6.
    bench.machine.setStepObserver([&] {
        if (bench.machine.now() == 2000) bench.machine.setPlayerAway(true);
        if (bench.machine.now() == 62000) bench.machine.setPlayerAway(false);
    });
    while (!bench.program.idle.expired) pollIdleTimer(bench.program);
    // The expiry moves from about 6 s to about 66 s, exactly the minute away.
    EXPECT_GE(bench.machine.now(), 66000u) << "the minute away counted no idle second";
    EXPECT_LT(bench.machine.now(), 67100u);
}

TEST(WaitForClickOrKey, WithoutALimitNeverTimesOut) {
    Bench bench;
    // No time-out is set (limit 0), so only the key at 20000 ends the wait.
    bench.machine.setStepObserver([&] {
        if (bench.machine.now() == 20000) bench.machine.typeKey('k');
    });
    waitForClickOrKey(bench.program, 0);
    EXPECT_GE(bench.machine.now(), 20000u);
    EXPECT_FALSE(bench.machine.keyWaiting()) << "the key that ended the wait is discarded";
}

TEST(WaitForInputOrTimeout, ALimitOfZeroEndsAtTheFirstChangeOfTheSeconds) {
    // Starting at .50, a limit of 0 expires at the next change of the seconds, about 500 ms later.
    Bench bench(startingAt(9, 0, 0, 50));
    waitForInputOrTimeout(bench.program, 0);
    EXPECT_TRUE(bench.program.idle.expired);
    EXPECT_LT(bench.machine.now(), 600u);
}

// The button held when the wait begins, and its release at 500, do not end the wait. The new press
// at 1500 ends it, no sooner than its release at 1600, with expired still false.
TEST(WaitForInputOrTimeout, AButtonHeldBeforeTheWaitDoesNotEndIt) {
    Bench bench;
    bench.machine.holdButtons(1);
    bench.machine.setStepObserver([&] {
        if (bench.machine.now() == 500) bench.machine.holdButtons(0);
        if (bench.machine.now() == 1500) bench.machine.holdButtons(1);
        if (bench.machine.now() == 1600) bench.machine.holdButtons(0);
    });
    waitForInputOrTimeout(bench.program, 30);
    EXPECT_FALSE(bench.program.idle.expired);
    EXPECT_GE(bench.machine.now(), 1600u);
}

TEST(Random, RangesAreInclusiveAndEven) {
    Bench bench;
    // A fixed seed makes the 30000 draws repeat from run to run. Each of 1, 2 and 3 must come up
    // 10000 times, give or take 400.
    bench.program.random.seed(12345);
    std::map<int, int> counts;
    for (int i = 0; i < 30000; ++i) {
        uint8_t value = 0;
        randomInRange(bench.program, value, 1, 3);
        ++counts[value];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (auto [value, count] : counts) EXPECT_NEAR(count, 10000, 400) << value;

    for (int i = 0; i < 50; ++i) {
        int16_t single = 0;
        // A range of one value always gives that value. A range with negative bounds stays within
        // them, both ends included.
        randomInRange(bench.program, single, 5, 5);
        EXPECT_EQ(single, 5);
        int16_t negative = 0;
        randomInRange(bench.program, negative, -3, 2);
        EXPECT_TRUE(negative >= -3 && negative <= 2);
    }
}

TEST(Random, EqualSeedsGiveEqualDraws) {
    // Both Benches start at the same time of day, so seeding from the clock must give equal state
    // and the same 20 draws.
    Bench a(startingAt(10, 20, 30, 40)), b(startingAt(10, 20, 30, 40));
    seedRandomFromClock(a.program);
    seedRandomFromClock(b.program);
    EXPECT_EQ(a.program.random.state(), b.program.random.state());
    for (int i = 0; i < 20; ++i) {
        uint16_t x = 0, y = 0;
        randomInRange(a.program, x, 0, 999);
        randomInRange(b.program, y, 0, 999);
        EXPECT_EQ(x, y);
    }
}

}  // namespace
}  // namespace numora::testing

// The name question before an area: letters and the hyphen, shaped capitals, Backspace, Enter, Esc.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "rewards/NameEntry.h"

namespace numora::testing {
namespace {

// One entry run: the keys queued before the question opens, the name passed in, and the name it
// should be afterwards.
struct Typing {
    std::vector<uint8_t> keys;
    std::string before;
    std::string after;
};

TEST(NameEntry, ShapesLimitsAndKeepsTheOldNameWhenGivenUp) {
    // The rows trace the rules: only the first character is made a capital, so 'm','A','R','Y'
    // gives Mary and a leading hyphen leaves jo in lowercase. Digits, spaces and dots are dropped.
    // Backspace on an empty entry does nothing. Enter on an empty entry, or Esc at any point,
    // keeps the name passed in. A byte 0 swallows the byte after it, so neither 72 nor 45 is typed
    // as 'H' or '-'.
    std::vector<Typing> cases = {
        {{'m', 'A', 'R', 'Y', 13}, "Pemby", "Mary"},
        {{'-', 'J', 'O', 13}, "Pemby", "-jo"},
        {{'a', '1', ' ', 'b', '.', 13}, "Pemby", "Ab"},
        {std::vector<uint8_t>(15, 'z'), "x", ""},  // completed below
        {{8, 8, 'k', 8, 'l', 13}, "Pemby", "L"},
        {{13}, "Pemby", "Pemby"},
        {{'t', 'o', 'm', 27}, "Ann", "Ann"},
        {{'b', 0, 72, 0, 45, 'o', 13}, "Pemby", "Bo"},
    };
    // Fifteen z keys and then Enter keep fourteen characters, so the fifteenth is dropped: one Z
    // and thirteen z.
    cases[3].keys.push_back(13);
    cases[3].after = "Z" + std::string(13, 'z');
    for (const Typing& c : cases) {
        // Each row gets a fresh bench, so no queued key or screen state carries over from one row
        // to the next.
        Bench bench;
        enterGraphicsMode(bench.program);
        std::string name = c.before;
        // Keys are queued before askPlayerName runs, and it reads them from that queue.
        for (uint8_t key : c.keys) bench.machine.typeKey(key);
        askPlayerName(bench.program, name);
        EXPECT_EQ(name, c.after) << "typed over " << c.before;
        EXPECT_EQ(bench.program.nextAction, ChoiceNone) << "Alt-X in the entry does not end the program";
    }
}

// A touch screen has no keys: a tap ends the entry as Enter does, with what was typed so far.
TEST(NameEntry, ATapEndsTheEntryAsEnterDoes) {
    // An empty entry ended by a tap keeps the old name; typed letters are kept and shaped just as
    // Enter would keep them.
    for (const Typing& c : {Typing{{}, "Pemby", "Pemby"}, Typing{{'l', 'u'}, "Pemby", "Lu"}}) {
        Bench bench;
        enterGraphicsMode(bench.program);
        std::string name = c.before;
        for (uint8_t key : c.keys) bench.machine.typeKey(key);
        // The observer runs on every machine step; holding the button from 500 to 560 makes one
        // short tap.
        bench.machine.setStepObserver([&] {
            if (bench.machine.now() == 500) bench.machine.holdButtons(1);
            if (bench.machine.now() == 560) bench.machine.holdButtons(0);
        });
        askPlayerName(bench.program, name);
        EXPECT_EQ(name, c.after);
        // Returning well before 700 shows that the tap closed the entry, not some later event.
        EXPECT_LT(bench.machine.now(), 700u);
        // A press after the entry has returned must leave no key queued.
        bench.machine.holdButtons(1);
        EXPECT_FALSE(bench.machine.keyWaiting()) << "once answered, a press types nothing";
    }
}

TEST(NameEntry, TheCursorBlinksEveryTenthOfASecond) {
    Bench bench;
    enterGraphicsMode(bench.program);
    std::vector<uint64_t> changes;
    uint8_t last = 0;
    bench.machine.setStepObserver([&] {
        // Samples one display byte, at row 90 and column 191, and logs the time of every change.
        uint8_t pixel = displaySurface(bench.program)[320 * 90 + 191];
        if (pixel != last) changes.push_back(bench.machine.now());
        last = pixel;
        // Enter at 1000 ends the entry, so askPlayerName returns and the samples stop.
        if (bench.machine.now() == 1000) bench.machine.typeKey(13);
    });
    std::string name = "Pemby";
    askPlayerName(bench.program, name);
    ASSERT_GE(changes.size(), 8u);
    // From the third change on, each gap must lie between 44 and 156, that is 100 plus or minus
    // 56; the gap between the first two changes is not checked.
    for (std::size_t i = 2; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 100, 56);
}

TEST(NameEntry, IsAskedBeforeEveryAreaWhileTheNameIsTheMascots) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // Waves: its instructions take the first Esc of the first visit; Esc then leaves the area.
    std::string script = "wait title\n+100 key a\nwait menu\n+100 click 150 40\nwait name\n+100 key esc\n"
                         "wait instructions 1\n+100 key esc\n+100 key esc\n"
                         "wait menu\n+300 click 150 40\nwait name\n+100 text Pemby\n+50 key enter\n"
                         "wait area 1\n+100 key esc\n"
                         "wait menu\n+300 click 150 40\nwait name\n+100 text Lu\n+50 key enter\n"
                         "wait area 1\n+100 key esc\n"
                         "wait menu\n+300 click 150 40\nwait area 1\n+100 key esc\nwait menu\n+300 key esc\n";
    // The script drives the whole program through four Waves visits within the given limit.
    SimulationRun run = simulate(dir, script, {"X"}, 120000);
    EXPECT_EQ(run.result.exitStatus, 0);
    // Visits one and two ask for a name because it is still the mascot's: Esc keeps it and typing
    // Pemby restores it. Visit three sets Lu, so visit four goes straight to area 1.
    int asked = 0, visits = 0;
    for (const std::string& event : run.events) {
        asked += event.ends_with(" scene name");
        visits += event.ends_with(" scene area 1");
    }
    EXPECT_EQ(asked, 3) << "Esc and the mascot's own name ask again; a new name does not";
    EXPECT_EQ(visits, 4);
}

}  // namespace
}  // namespace numora::testing

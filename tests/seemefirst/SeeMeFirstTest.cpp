// See Me First on the whole program: the menu's ways out, the page buttons at both ends, the volumes
// of the Sound & Music page and what they leave in QIL.CFG, and the scoreboard's Reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "SimulatorFixture.h"
#include "platform/headless/HeadlessMachine.h"
#include "program/Program.h"
#include "seemefirst/SeeMeFirst.h"
#include "sound/SpokenHelp.h"

namespace numora::testing {
namespace {

// The script's opening up to the main menu; LeaveFromTheMenu ends the run from there with Esc.
const std::string ToTheMenu = "wait title\n+100 key a\nwait menu\n";
const std::string ToSeeMeFirst = "+100 click 50 40\nwait seemefirst\n";
const std::string LeaveFromTheMenu = "wait menu\n+100 key esc\n";

// From the main menu through the script and back to the main menu, which Esc then ends.
SimulationRun runFromTheMenu(const TempDirectory& dir, const std::string& script) {
    // Wraps the script between reaching the menu and leaving it, with a 300000 ms limit.
    return simulate(dir, ToTheMenu + script + LeaveFromTheMenu, {"X"}, 300000);
}

// Uses a fresh directory with blank data files and settings for runs that don't need a prepared
// directory.
SimulationRun runFromTheMenu(const std::string& script) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    return runFromTheMenu(dir, script);
}

SimulationRun runThroughSeeMeFirst(const std::string& script) { return runFromTheMenu(ToSeeMeFirst + script); }

// The events from the first that begins with `from` on, without their times.
std::vector<std::string> eventsFrom(const SimulationRun& run, const std::string& from) {
    // Skips events until the first one that starts with from. After that it keeps every event,
    // whether it matches or not, and returns empty if none does.
    std::vector<std::string> events;
    for (const std::string& line : run.events) {
        std::string event = line.substr(line.find(' ') + 1);
        if (events.empty() && !event.starts_with(from)) continue;
        events.push_back(event);
    }
    return events;
}

// Counts exact matches only, so prefixes such as "scene info 1" against "scene info 15" do not
// mix.
long countOf(const std::vector<std::string>& events, const std::string& event) {
    return std::count(events.begin(), events.end(), event);
}

TEST(SeeMeFirst, EscFromTheMenuAndFromEveryPageLeadsBackToTheMainMenu) {
    struct Way {
        const char* into;  // the script from the See Me First menu to the page and out with Esc
        const char* page;
        long pageTurnSounds;
    };
    // An empty into means Esc straight from the See Me First menu. pageTurnSounds is how many
    // times effect 9 must sound on the way out.
    for (Way way : {Way{"", "seemefirst", 0}, Way{"+100 click 50 30\nwait info 1\n+200 key esc\n", "info 1", 1},
                    Way{"+100 click 250 30\nwait sound\n+200 key esc\n", "sound", 0},
                    Way{"+100 click 50 150\nwait scoreboard\n+200 key esc\n", "scoreboard", 1}}) {
        // Adds the Esc only when into is empty, because every other way ends with its own Esc.
        SimulationRun run = runThroughSeeMeFirst(std::string(way.into) + (*way.into ? "" : "+200 key esc\n"));
        EXPECT_EQ(run.result.exitStatus, 0) << way.page;
        std::vector<std::string> after = eventsFrom(run, "scene seemefirst");
        ASSERT_FALSE(after.empty()) << way.page;
        // after[0] is "scene seemefirst", so the menu's click sound must come directly after it.
        EXPECT_EQ(after[1], "effect 3") << way.page << ": the menu's click sound";
        EXPECT_EQ(countOf(after, "scene " + std::string(way.page)), 1) << way.page;
        EXPECT_EQ(countOf(after, "effect 9"), way.pageTurnSounds) << way.page;
        EXPECT_EQ(countOf(after, "scene menu"), 1) << way.page;
    }
}

TEST(SeeMeFirst, ClicksBetweenTheSignsDoNothing) {
    // Three clicks land between the signs and only the final Esc chooses. The click sound must
    // therefore be followed at once by the main menu.
    SimulationRun run = runThroughSeeMeFirst("+100 click 150 30\n+100 click 160 150\n+100 click 170 115\n+300 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> after = eventsFrom(run, "scene seemefirst");
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[1], "effect 3") << "only Esc chose";
    EXPECT_EQ(after[2], "scene menu");
}

TEST(InformationPages, TheButtonsAtTheEndsNeitherTurnNorSound) {
    // Opens page 1 and clicks <<<< at x 200, then clicks >>>> fifteen times. Fourteen clicks turn
    // to page 15, and the fifteenth only redraws it.
    std::string script = "+100 click 50 30\nwait info 1\n+200 click 200 174\n";
    for (int turn = 1; turn <= 15; ++turn) script += "+300 click 240 174\n";
    SimulationRun run = runThroughSeeMeFirst(script + "+300 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> pages = eventsFrom(run, "scene info 1");
    EXPECT_EQ(countOf(pages, "scene info 1"), 2) << "back on page 1 redraws page 1";
    for (int page = 2; page <= 14; ++page) EXPECT_EQ(countOf(pages, "scene info " + std::to_string(page)), 1) << page;
    EXPECT_EQ(countOf(pages, "scene info 15"), 2) << "ahead on page 15 redraws page 15";
    EXPECT_FALSE(hasEvent(run, "scene info 16"));
    EXPECT_EQ(countOf(pages, "effect 9"), 14 + 1) << "fourteen turns and the way out";
    // pages[0] and pages[1] are page 1 and its redraw, so the first effect 9 comes only after <<<<
    // has done nothing.
    EXPECT_EQ(std::find(pages.begin(), pages.end(), "effect 9") - pages.begin(), 2)
        << "no sound before the first turn";
}

TEST(SoundAndMusic, MusicOffThenOnRestartsTheSongAndTheLevelsStayInTheSettingsFile) {
    TempDirectory dir;
    // The false is the same withSpokenHelp flag that soundPageAsShown passes, so the directory has
    // no spoken help file.
    copyCompiledData(dir, false);
    // In the music row, x 32 turns it off, x 287 sets 15 and x 200 sets 10. In the lower row, x
    // 100 sets 4 and x 288 misses the buttons. The click at 150, 180 is Return.
    SimulationRun run = runFromTheMenu(dir, ToSeeMeFirst +
                                      "+100 click 250 30\nwait sound\n"
                                      "+200 click 32 85\n+200 click 287 95\n+200 click 200 85\n"
                                      "+200 click 100 140\n+200 click 288 140\n+200 click 150 180\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> page = eventsFrom(run, "scene sound");
    const std::vector<std::string> expected = {
        "scene sound",
        "volumes 0 8", "music-stop", "effect 3",                                // x 32: off
        "volumes 15 8", "music-stop", "song-start", "volumes 15 8", "effect 3",  // x 287: 15, the song again
        "volumes 10 8", "effect 3",                                             // x 200: 10
        "volumes 10 4", "effect 3",                                             // sound and voice 4
        "effect 3",                                                             // x 288: off the row
        "effect 3",                                                             // Return
    };
    ASSERT_GE(page.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + expected.size()), expected);
    std::vector<uint8_t> settings = dir.readFile("QIL.CFG");
    // QIL.CFG is 16 bytes. Bytes 1 and 2 must hold the last levels shown, 10 and 4, as in the
    // final "volumes 10 4".
    ASSERT_EQ(settings.size(), 16u);
    EXPECT_EQ(settings[1], 10);
    EXPECT_EQ(settings[2], 4);
}

// The page as it opens on the compiled data files, for the card found, with the spoken help or not.
std::vector<uint8_t> soundPageAsShown(SoundCardKind card = SoundCardKind::SoundBlaster, bool withSpokenHelp = true) {
    TempDirectory dir;
    copyCompiledData(dir, withSpokenHelp);
    SceneBench bench(dir);
    bench.program.sound.soundCard = card;
    loadSpokenHelp(bench.program);
    std::vector<uint8_t> shown;
    bench.machine.setStepObserver([&] {
        const auto& events = bench.machine.events();
        if (!shown.empty() || events.empty() || !events.back().ends_with("scene sound")) return;
        shown.assign(bench.machine.graphicsMemory().begin(), bench.machine.graphicsMemory().end());
        bench.machine.typeKey(27);
    });
    runSoundScreen(bench.program);
    return shown;
}

// The page as it stands: each row's caption sits nearer its own row of buttons than the row above it.
TEST(SoundAndMusic, EachCaptionStandsNearerItsOwnRowThanTheRowAbove) {
    std::vector<uint8_t> shown = soundPageAsShown();
    ASSERT_FALSE(shown.empty());
    // True when row y has at least atLeast pixels of the colour.
    auto rowHas = [&](int y, uint8_t colour, int atLeast) {
        return std::count(shown.begin() + y * ScreenWidth, shown.begin() + (y + 1) * ScreenWidth, colour) >= atLeast;
    };
    // A row with 250 or more pixels of colour 77 is the top or bottom edge of a button row. Any
    // colour-15 pixel marks a row of letters.
    constexpr uint8_t ButtonOutline = 77, LetterFill = 15;
    std::vector<int> rowEdges, letterRows;
    for (int y = 0; y < ScreenHeight; ++y) {
        if (rowHas(y, ButtonOutline, 250)) rowEdges.push_back(y);
        if (rowHas(y, LetterFill, 1)) letterRows.push_back(y);
    }
    ASSERT_EQ(rowEdges.size(), 4u) << "top and bottom of the two rows of buttons";
    std::vector<int> caption;
    for (int y : letterRows)
        if (y > rowEdges[1] && y < rowEdges[2]) caption.push_back(y);
    ASSERT_FALSE(caption.empty());
    EXPECT_GT(caption.front() - rowEdges[1], rowEdges[2] - caption.back())
        << "the sound and voice caption from row " << caption.front() << " to " << caption.back()
        << ", the music row ends at " << rowEdges[1] << ", its own row starts at " << rowEdges[2];
}

// Between the voice row and the Return box a line tells a parent that the voice volume also rules
// the spoken help, where there is help to hear: a Sound Blaster and the help file.
TEST(SoundAndMusic, ThePageSaysTheHelpFollowsTheVoiceVolumeOnlyWhereThereIsHelpToHear) {
    constexpr int NoteTop = 155, NoteBottom = 163, NoteLeft = 20, NoteRight = 300;
    struct NoteCase {
        SoundCardKind card;
        bool withSpokenHelp;
        bool noted;
    };
    // Only a Sound Blaster together with the help file should show the note.
    for (NoteCase c : {NoteCase{SoundCardKind::SoundBlaster, true, true}, NoteCase{SoundCardKind::SoundBlaster, false, false},
                       NoteCase{SoundCardKind::AdLib, true, false}, NoteCase{SoundCardKind::None, true, false}}) {
        std::vector<uint8_t> shown = soundPageAsShown(c.card, c.withSpokenHelp);
        ASSERT_FALSE(shown.empty());
        int inked = 0;
        for (int y = NoteTop; y <= NoteBottom; ++y)
            for (int x = NoteLeft; x <= NoteRight; ++x) inked += shown[y * ScreenWidth + x] != shown[y * ScreenWidth];
        EXPECT_EQ(inked > 0, c.noted) << "card " << static_cast<int>(c.card) << ", help file " << c.withSpokenHelp;
    }
}

TEST(SoundAndMusic, TheRightButtonLeavesWithoutTheClickSound) {
    // A right click at 150, 40 leaves the page. The only click sound after "scene sound" then
    // comes from the main menu's Esc.
    SimulationRun run = runThroughSeeMeFirst("+100 click 250 30\nwait sound\n+200 click 150 40 right\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> page = eventsFrom(run, "scene sound");
    EXPECT_EQ(countOf(page, "effect 3"), 1) << "only the main menu's Esc";
}

TEST(SoundAndMusic, SixtyIdleSecondsLeaveThePageForTheAttractLoop) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // After the sound page opens, the script gives no input until the title returns, then a key
    // leads back to the main menu.
    SimulationRun run = simulate(dir, ToTheMenu + ToSeeMeFirst + "+100 click 250 30\nwait sound\nwait title\n+100 key a\n" +
                                          LeaveFromTheMenu,
                                 {"X"}, 300000);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> after = eventsFrom(run, "scene sound");
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[1], "scene title") << "no click sound, and no main menu before the attract loop";
    uint64_t soundAt = 0, titleAt = 0;
    for (const std::string& line : run.events) {
        // stoull reads the leading time and stops at the space.
        if (line.ends_with(" scene sound")) soundAt = std::stoull(line);
        if (line.ends_with(" scene title") && soundAt != 0 && titleAt == 0) titleAt = std::stoull(line);
    }
    // The title must come between 59 and 62 seconds after the page opened.
    EXPECT_GT(titleAt, soundAt + 59000);
    EXPECT_LT(titleAt, soundAt + 62000);
}

TEST(Scoreboard, ResetAsksForANameAndBringsTheInstructionsBack) {
    const std::string visitWaves = "wait instructions 1\n+200 key esc\n+200 key esc\n";
    // The first Waves visit (click at 150, 40) asks for a name, which Esc skips, then shows the
    // instructions. Reset on the scoreboard asks for a name, here Ana. A second Waves visit must
    // then skip the name and show the instructions again.
    SimulationRun run = runFromTheMenu("+100 click 150 40\nwait name\n+100 key esc\n" + visitWaves + "wait menu\n" +
                                       ToSeeMeFirst + "+100 click 50 150\n"
                                      "wait scoreboard\n+200 click 230 175\nwait name\n+100 text Ana\n"
                                      "+100 key enter\n+300 click 150 175\nwait menu\n+100 click 150 40\n" +
                                      visitWaves);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> afterReset = eventsFrom(run, "scene scoreboard");
    EXPECT_EQ(countOf(afterReset, "scene name"), 1) << "Ana is not asked again before Waves";
    EXPECT_EQ(countOf(afterReset, "scene instructions 1"), 1) << "the instructions box comes back";
}

}  // namespace
}  // namespace numora::testing

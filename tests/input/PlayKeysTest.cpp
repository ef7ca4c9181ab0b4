// The keys during play and the pause box.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "input/PlayKeys.h"
#include "resources/ResidentBlocks.h"
#include "shell/DataFiles.h"
#include "SoundTestBlocks.h"
#include "SpokenHelpBuilder.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora::testing {
namespace {

// Each test gets blank data files in its own directory, a Bench reading from it and the resident
// blocks loaded. The sound card kind is the one whose mixer the volume test watches, and
// nextAction is set to ActionPlaying so that pollPlayKeys sees a game under way.
class PlayKeys : public ::testing::Test {
protected:
    PlayKeys() {
        writeBlankDataFiles(dir);
        SimulationOptions options;
        options.directory = dir.path();
        bench = std::make_unique<Bench>(options);
        Program& program = bench->program;
        loadResidentBlocks(program);
        program.sound.soundCard = SoundCardKind::SoundBlaster;
        program.nextAction = ActionPlaying;
    }
    // Types the keys, then runs pollPlayKeys once for each key code waiting.
    void press(std::initializer_list<uint8_t> codes) {
        // An extended key's two codes are read by one pollPlayKeys call (see the Esc test). The
        // loop may therefore make fewer calls than there are codes.
        for (uint8_t code : codes) bench->machine.typeKey(code);
        while (bench->machine.keyWaiting()) pollPlayKeys(bench->program);
    }
    // dir is declared before bench, so the Bench is destroyed before the directory it reads from.
    TempDirectory dir;
    std::unique_ptr<Bench> bench;
};

// Both volumes stay within 0 to 15. A '+' at 15 leaves music at 15 while voice goes from 9 to 10,
// and a '-' at 0 and 1 gives 0 and 0.
TEST_F(PlayKeys, PlusAndMinusMoveBothVolumesWithinTheirRange) {
    struct Case {
        uint8_t music, voice;
        char key;
        uint8_t wantMusic, wantVoice;
    };
    for (Case c : {Case{15, 9, '+', 15, 10}, Case{0, 1, '-', 0, 0}, Case{7, 15, '+', 8, 15}, Case{3, 3, '-', 2, 2}}) {
        bench->program.settings.musicVolume = c.music;
        bench->program.settings.voiceVolume = c.voice;
        press({static_cast<uint8_t>(c.key)});
        EXPECT_EQ(bench->program.settings.musicVolume, c.wantMusic);
        EXPECT_EQ(bench->program.settings.voiceVolume, c.wantVoice);
        // The text after the first space of the last machine event must be the new volume pair.
        // This shows the mixer was told after every key.
        EXPECT_EQ(bench->machine.events().back().substr(bench->machine.events().back().find(' ') + 1),
                  "volumes " + std::to_string(c.wantMusic) + " " + std::to_string(c.wantVoice))
            << "the Sound Blaster's mixer follows";
    }
}

// Esc (27) goes to the menu, and 0 followed by 45 or by 16 quits. The prefixed 46 and 72 and the
// plain 'q' change nothing.
TEST_F(PlayKeys, EscAltXAndAltQEndThePlayOtherAltKeysDoNothing) {
    struct Case {
        std::vector<uint8_t> codes;
        uint8_t action;
    };
    for (const Case& c : {Case{{27}, ActionToMenu}, Case{{0, 45}, ActionQuit}, Case{{0, 16}, ActionQuit},
                          Case{{0, 46}, ActionPlaying}, Case{{0, 72}, ActionPlaying}, Case{{'q'}, ActionPlaying}}) {
        // nextAction is reset before each case because the case before may have changed it.
        bench->program.nextAction = ActionPlaying;
        for (uint8_t code : c.codes) bench->machine.typeKey(code);
        pollPlayKeys(bench->program);
        // No second code is left behind, so the 0 prefix and its code are taken by one call.
        EXPECT_FALSE(bench->machine.keyWaiting()) << "an extended key is read whole";
        EXPECT_EQ(bench->program.nextAction, c.action);
    }
}

// Without screenshotEnabled the 's' key writes no file. With it set, the capital 'S' works as
// well, and the file has exactly the size checked below.
TEST_F(PlayKeys, TheScreenshotKeyWorksOnlyBehindTheHiddenSwitch) {
    press({'s'});
    EXPECT_FALSE(dir.has("SCREEN.VGA"));
    bench->program.settings.screenshotEnabled = 1;
    press({'S'});
    EXPECT_EQ(dir.readFile("SCREEN.VGA").size(), 64774u);
}

TEST_F(PlayKeys, SpacePausesUntilAClickThatIsNotPassedOnAndSilencesTheMixerMeanwhile) {
    Program& program = bench->program;
    enterGraphicsMode(program);
    Surface display = displaySurface(program);
    // The display is filled with a repeating 0 to 6 pattern, so a band the pause box fails to
    // restore would show as a mismatch.
    for (std::size_t i = 0; i < display.size(); ++i) display[i] = static_cast<uint8_t>(i % 7);
    std::vector<uint8_t> before(display.begin(), display.end());
    program.settings.musicVolume = 6;
    program.settings.voiceVolume = 5;
    bool boxSeen = false;
    // The observer runs at each machine step. It samples the box at time 50, presses at 100 and
    // lets go at 160.
    bench->machine.setStepObserver([&] {
        uint64_t now = bench->machine.now();
        if (now == 50) boxSeen = displaySurface(program)[320 * 70] == 77;
        if (now == 100) bench->machine.holdButtons(1);
        if (now == 160) bench->machine.holdButtons(0);
    });
    press({' '});
    EXPECT_TRUE(boxSeen) << "the pause box's edge in colour 77";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), display.begin())) << "the band comes back";
    EXPECT_GE(bench->machine.now(), 160u) << "the button is waited out";
    EXPECT_TRUE(hasEvent(bench->machine.events(), "scene pause"));
    EXPECT_TRUE(hasEvent(bench->machine.events(), "volumes 0 0"));
    // The click that closed the box did not reach the game, so nextAction is still ActionPlaying.
    EXPECT_EQ(program.nextAction, ActionPlaying);
}

// A hidden browser tab: the area pauses by itself and the box waits for the child's return; the
// attract loop's demonstrations never pause.
TEST_F(PlayKeys, NobodyWatchingPausesTheAreaUntilAKey) {
    Program& program = bench->program;
    HeadlessMachine& machine = bench->machine;
    enterGraphicsMode(program);
    // While a demonstration runs, the player being away neither pauses the scene nor makes
    // pollPlayKeys return true.
    machine.setPlayerAway(true);
    program.presentation.demoMode = true;
    EXPECT_FALSE(pollPlayKeys(program));
    EXPECT_TRUE(timesOf(machine.events(), "scene pause").empty()) << "a demonstration plays on";

    program.presentation.demoMode = false;
    const uint64_t hidden = machine.now();
    // The player comes back at 3000 and a key arrives at 4000. The box must stay through the
    // return and close only on the key.
    machine.setStepObserver([&] {
        if (machine.now() == hidden + 3000) machine.setPlayerAway(false);
        if (machine.now() == hidden + 4000) machine.typeKey('a');
    });
    // pollPlayKeys returns true for the poll that held the pause and false once the player is seen
    // again.
    EXPECT_TRUE(pollPlayKeys(program));
    EXPECT_EQ(timesOf(machine.events(), "scene pause").size(), 1u);
    EXPECT_GE(machine.now(), hidden + 4000) << "the box stood until the key after the return";
    EXPECT_EQ(program.nextAction, ActionPlaying);
    EXPECT_FALSE(pollPlayKeys(program)) << "seen again, the game goes on";
}

// The pause box reads its lines aloud over the silenced music, and stops at the click that ends it.
TEST_F(PlayKeys, ThePauseBoxSpeaksUntilTheClick) {
    // All HelpLineCount lines carry the same sound, so whichever line the box speaks is playing at
    // time 90.
    std::array<std::vector<uint8_t>, HelpLineCount> lines;
    lines.fill(VocBuilder().sound(156, sineSamples(30000, 50.0)).bytes());  // three seconds each
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(lines));
    Program& program = bench->program;
    // The voice volume is set above zero before loading, so the speech can be heard in the box.
    program.settings.voiceVolume = 8;
    loadSpokenHelp(program);
    enterGraphicsMode(program);
    bool speakingInTheBox = false;
    bench->machine.setStepObserver([&] {
        uint64_t now = bench->machine.now();
        if (now == 90) speakingInTheBox = isVoicePlaying(program);
        if (now == 100) bench->machine.holdButtons(1);
        if (now == 160) bench->machine.holdButtons(0);
    });
    press({' '});
    EXPECT_TRUE(speakingInTheBox);
    EXPECT_FALSE(isVoicePlaying(program));
    std::vector<uint64_t> box = timesOf(bench->machine.events(), "scene pause");
    ASSERT_EQ(box.size(), 1u);
    // The spoken line starts at the same times as the box.
    EXPECT_EQ(timesOf(bench->machine.events(), "say pause"), box);
    std::vector<uint64_t> stopped = timesOf(bench->machine.events(), "say-stop");
    ASSERT_EQ(stopped.size(), 1u);
    // The single stop falls between the press at 100 and shortly after the release at 160.
    EXPECT_GE(stopped[0], 100u);
    EXPECT_LT(stopped[0], 170u);
}

}  // namespace
}  // namespace numora::testing

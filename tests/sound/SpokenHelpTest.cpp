// The spoken help: the help file as the asset compiler lays it out and the program reads it, a damaged
// one refused with a line on standard error, and when a line is spoken, stopped or gives way.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

#include "SimulatorFixture.h"
#include "SoundTestBlocks.h"
#include "SpokenHelpBuilder.h"
#include "graphics/Display.h"
#include "input/PlayKeys.h"
#include "program/Program.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"
#include "sound/SpokenName.h"

namespace numora::testing {
namespace {

// Each line a tone of its own length, line n lasting n tenths of a second.
std::array<std::vector<uint8_t>, HelpLineCount> toneLines() {
    std::array<std::vector<uint8_t>, HelpLineCount> lines;
    for (std::size_t line = 0; line < HelpLineCount; ++line)
        lines[line] = VocBuilder().sound(156, sineSamples(1000 * (line + 1), 50.0)).bytes();
    return lines;
}

class SpokenHelp : public ::testing::Test {
protected:
    SpokenHelp() { writeSoundData(); }

    void writeSoundData() {
        writeBlankDataFiles(dir);
        std::vector<uint8_t> words = dir.readFile("QIL1W.DAT");
        const std::vector<uint8_t> word = VocBuilder().sound(156, sineSamples(2000, 50.0)).bytes();
        std::copy(word.begin(), word.end(), words.begin());  // word 1, 200 ms
        dir.writeFile("QIL1W.DAT", words);
    }

    // A program with its sound started and the help file read, as start-up leaves it.
    Program& start(SoundKit::Card card = SoundKit::Card::SoundBlaster) {
        SimulationOptions options;
        options.directory = dir.path();
        options.card = card;
        bench = std::make_unique<Bench>(options);
        Program& program = bench->program;
        program.settings.voiceVolume = 8;
        initSound(program);
        loadSpokenHelp(program);
        return program;
    }
    bool logged(const std::string& event) const { return hasEvent(bench->machine.events(), event); }

    TempDirectory dir;
    std::unique_ptr<Bench> bench;
};

TEST_F(SpokenHelp, TheProgramReadsEveryLineTheCompilerLaysOut) {
    const auto lines = toneLines();
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(lines));
    ::testing::internal::CaptureStderr();
    Program& program = start();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(program.sound.helpLines.size(), HelpLineCount);
    for (std::size_t line = 0; line < HelpLineCount; ++line) EXPECT_EQ(program.sound.helpLines[line], lines[line]);
}

TEST_F(SpokenHelp, WithoutTheFileNothingIsSaidAndNothingIsReported) {
    ::testing::internal::CaptureStderr();
    Program& program = start();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    sayHelp(program, HelpLine::Pause);
    EXPECT_FALSE(logged("say"));
    EXPECT_FALSE(isVoicePlaying(program));
}

// Every kind of damage is named on standard error; the game goes on without the help.
TEST_F(SpokenHelp, ADamagedFileIsRefusedWithALineOnStandardError) {
    const std::vector<uint8_t> good = assets::assembleSpokenHelpFile(toneLines());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& file) { file.clear(); }, "is not a spoken-help file"},
        {"another signature", [](auto& file) { file[3] = 'X'; }, "is not a spoken-help file"},
        {"an older version", [](auto& file) { file[7] = '1'; }, "is of another version"},
        {"another line count", [](auto& file) { file[8] = 7; }, "holds another number of lines"},
        {"a sample changed", [](auto& file) { file[file.size() / 2] ^= 0x40; }, "checksum"},
        {"cut short", [](auto& file) { file.resize(file.size() - 100); }, "checksum"},
        {"a line beyond the end", [](auto& file) {
             file[SpokenHelpTableAt + 3] = 0x7F;  // the first line's offset, far past the end
             assets::Bytes body(file.begin() + SpokenHelpTableAt, file.end());
             uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<unsigned>(body.size())));
             for (int i = 0; i < 4; ++i) file[SpokenHelpChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
         }, "line 1 is not a voice clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = good;
        c.damage(file);
        dir.writeFile(std::string(SpokenHelpFileName), file);
        ::testing::internal::CaptureStderr();
        Program& program = start();
        std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("NUMHELP.DAT"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(program.sound.helpLines.empty());
        sayHelp(program, HelpLine::Pause);
        EXPECT_FALSE(logged("say"));
    }
}

// Opened without waiting on a pipe, and named like a damaged file rather than taken for a missing one.
TEST_F(SpokenHelp, AnEntryThatIsNoRegularFileIsNamedOnStandardErrorWithoutWaiting) {
    namespace fs = std::filesystem;
    const fs::path help = dir.path() / std::string(SpokenHelpFileName);
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a named pipe", [&] { makePipe(dir, std::string(SpokenHelpFileName)); }},
        {"a link to a named pipe", [&] {
             makePipe(dir, "pipe");
             fs::create_symlink(dir.path() / "pipe", help);
         }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", help); }},
        {"a folder", [&] { fs::create_directory(help); }},
        {"a broken link", [&] { fs::create_symlink(dir.path() / "nowhere", help); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() / "pipe");
        fs::remove(help);
        c.make();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(runsWithoutWaitingOnPipes(dir, [&] { start(); }));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "numora: NUMHELP.DAT is not a regular file that can be read; the game goes on without spoken help\n");
        EXPECT_TRUE(bench->program.sound.helpLines.empty());
        sayHelp(bench->program, HelpLine::Pause);
        EXPECT_FALSE(logged("say"));
    }
}

// Spoken only with a Sound Blaster and a voice volume above 0; a click stops it at once.
TEST_F(SpokenHelp, ALineIsSpokenOnlyWhereTheVoiceIsHeardAndStopsWhenAsked) {
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
    struct Case {
        SoundKit::Card card;
        uint8_t voiceVolume;
        bool spoken;
    };
    for (Case c : {Case{SoundKit::Card::SoundBlaster, 8, true}, Case{SoundKit::Card::SoundBlaster, 1, true},
                   Case{SoundKit::Card::SoundBlaster, 0, false}, Case{SoundKit::Card::AdLib, 8, false},
                   Case{SoundKit::Card::None, 8, false}}) {
        SCOPED_TRACE(::testing::Message() << "card " << int(c.card) << " voice " << int(c.voiceVolume));
        Program& program = start(c.card);
        program.settings.voiceVolume = c.voiceVolume;
        sayHelp(program, instructionsHelp(3));
        EXPECT_EQ(logged("say instructions 3"), c.spoken);
        EXPECT_EQ(isVoicePlaying(program), c.spoken);
        bench->machine.delayMilliseconds(200);
        stopHelp(program);
        EXPECT_EQ(logged("say-stop"), c.spoken);
        EXPECT_FALSE(isVoicePlaying(program));
    }
}

// Space while a number is spoken: the pause box's line follows the number, unless the pause ends first.
TEST_F(SpokenHelp, ThePauseLineFollowsANumberBeingSpoken) {
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
    struct Case {
        uint64_t keyAt;
        bool said;
    };
    for (Case c : {Case{600, true}, Case{100, false}}) {
        SCOPED_TRACE(c.keyAt);
        Program& program = start();
        enterGraphicsMode(program);
        playWordClip(program, 1);  // 200 ms
        bench->machine.setStepObserver([&] {
            if (bench->machine.now() == c.keyAt) bench->machine.typeKey(' ');
        });
        pauseGame(program);
        std::vector<uint64_t> said = timesOf(bench->machine.events(), "say pause");
        EXPECT_EQ(said.size(), c.said ? 1u : 0u);
        if (c.said && !said.empty()) {
            EXPECT_GE(said[0], 190u) << "after the number";
            EXPECT_LT(said[0], 300u) << "as soon as it ended";
        }
    }
}

// A spoken number is never cut by the help, and a number started over the help replaces it whole.
TEST_F(SpokenHelp, TheHelpGivesWayToTheGamesWords) {
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
    Program& program = start();
    playWordClip(program, 1);
    sayHelp(program, HelpLine::Pause);
    EXPECT_FALSE(logged("say pause")) << "not over a word";
    bench->machine.delayMilliseconds(250);
    EXPECT_FALSE(isVoicePlaying(program));

    sayHelp(program, HelpLine::Pause);
    EXPECT_TRUE(logged("say pause"));
    bench->machine.delayMilliseconds(100);
    playWordClip(program, 1);
    stopHelp(program);
    EXPECT_FALSE(logged("say-stop")) << "the word is not the help's to stop";
    bench->machine.delayMilliseconds(190);
    EXPECT_TRUE(isVoicePlaying(program)) << "the word plays whole";
    bench->machine.delayMilliseconds(20);
    EXPECT_FALSE(isVoicePlaying(program));
}

// A choice's name: a line of the file by its event name, or a number in the voice of the game's
// numbers; each new name cuts the one before, never a number of the game; unknown names say nothing.
TEST_F(SpokenHelp, AChoicesNameIsALineOrANumber) {
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
    Program& program = start();
    sayChoiceName(program, {.line = "menu 3"});
    EXPECT_TRUE(logged("say menu 3"));
    EXPECT_TRUE(isHelpPlaying(program));
    bench->machine.delayMilliseconds(100);
    sayChoiceName(program, {.number = 0});
    EXPECT_TRUE(logged("say number 0")) << "a name cuts the name before it";
    EXPECT_FALSE(logged("word 1")) << "a name, not a number of the game";
    EXPECT_TRUE(isHelpPlaying(program));
    stopHelp(program);
    EXPECT_TRUE(logged("say-stop"));
    EXPECT_FALSE(isVoicePlaying(program));

    const std::size_t before = bench->machine.events().size();
    for (const SpokenName& unknown : {SpokenName{.line = "menu 9"}, SpokenName{.number = 11}, SpokenName{}})
        sayChoiceName(program, unknown);
    EXPECT_EQ(bench->machine.events().size(), before);
    EXPECT_FALSE(isVoicePlaying(program));

    playWordClip(program, 1);
    sayChoiceName(program, {.line = "menu 1"});
    EXPECT_FALSE(logged("say menu 1")) << "never over a number of the game";
    EXPECT_TRUE(isWordPlaying(program));
}

// Names are help: silent without the file, without a Sound Blaster, at voice volume 0 and in a
// demonstration.
TEST_F(SpokenHelp, AChoicesNameIsSilentWhereTheHelpIs) {
    const struct {
        const char* what;
        bool withFile;
        SoundKit::Card card;
        uint8_t voiceVolume;
        bool demo;
    } cases[] = {
        {"no help file", false, SoundKit::Card::SoundBlaster, 8, false},
        {"AdLib", true, SoundKit::Card::AdLib, 8, false},
        {"voice volume 0", true, SoundKit::Card::SoundBlaster, 0, false},
        {"demonstration", true, SoundKit::Card::SoundBlaster, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path() / std::string(SpokenHelpFileName));
        if (c.withFile) dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
        Program& program = start(c.card);
        program.settings.voiceVolume = c.voiceVolume;
        program.presentation.demoMode = c.demo;
        sayChoiceName(program, {.line = "menu 1"});
        sayChoiceName(program, {.number = 3});
        EXPECT_FALSE(logged("say menu 1"));
        EXPECT_FALSE(logged("say number 3"));
        EXPECT_FALSE(isVoicePlaying(program));
    }
}

// An effect while the help speaks waits its turn instead of taking the help's words away.
TEST_F(SpokenHelp, EffectsYieldToTheHelp) {
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(toneLines()));
    Program& program = start();
    loadEffectClips(program);
    sayHelp(program, HelpLine::Pause);
    playEffect(program, 1);
    EXPECT_EQ(program.sound.lastClip, ClipKind::Help);
    EXPECT_TRUE(isHelpPlaying(program));
    stopHelp(program);
    playEffect(program, 1);
    EXPECT_EQ(program.sound.lastClip, ClipKind::Effect) << "after the help, effects play as always";
    freeEffectClips(program);
}

// The shipped script: every box and choice has its line; an area's line starts with the area's name
// as the menu says it (on a touch screen that is where the child first hears it); and no line speaks
// of keys a child at the mouse has no use for.
TEST(HelpScript, EveryLineIsWrittenForAChild) {
    const assets::HelpScript script = assets::readHelpScript(std::filesystem::path(NUMORA_ASSETS_DIR) / "audio" / "help.txt");
    for (std::size_t line = 0; line < HelpLineCount; ++line) {
        SCOPED_TRACE(HelpLineNames[line]);
        const std::string& words = script.sentences[line];
        EXPECT_FALSE(words.empty());
        EXPECT_EQ(words.find("Esc"), std::string::npos);
        EXPECT_LT(std::count(words.begin(), words.end(), ' ') + 1, 25) << "a few short sentences";
    }
    for (uint8_t area = 1; area <= 5; ++area) {
        const std::string& name = script.sentences[static_cast<std::size_t>(menuHelp(area))];
        EXPECT_TRUE(script.sentences[static_cast<std::size_t>(instructionsHelp(area))].starts_with(name)) << name;
    }
}

TEST(HelpScript, AFaultyScriptIsRefusedNamingTheLine) {
    TempDirectory dir;
    std::string complete = "engine flite\nvoice rms\n";
    for (std::string_view name : HelpLineNames) complete += std::string(name) + ": Words.\n";
    // The line after the complete script's last.
    const std::string nextLine = "line " + std::to_string(HelpLineCount + 3) + ": ";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"a line missing", complete.substr(0, complete.rfind("choose")), "no line for \"choose\""},
        {"a line twice", complete + "pause: Again.\n", nextLine + "\"pause\" is written twice"},
        {"an unknown name", complete + "menu 7: Seven.\n", nextLine + "no spoken line is called \"menu 7\""},
        {"a line saying nothing", complete.substr(0, complete.rfind("choose")) + "choose:\n",
         "line 18: \"choose\" says nothing"},
        {"an unknown setting", "tempo 3\n" + complete, "line 1: unknown line \"tempo 3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.writeFile("help.txt", std::vector<uint8_t>(c.text.begin(), c.text.end()));
        try {
            assets::readHelpScript(dir.path() / "help.txt");
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    dir.writeFile("help.txt", std::vector<uint8_t>(complete.begin(), complete.end()));
    const assets::HelpScript script = assets::readHelpScript(dir.path() / "help.txt");
    EXPECT_EQ(script.voice.name, "rms");
    EXPECT_EQ(script.sentences[static_cast<std::size_t>(HelpLine::Choose)], "Words.");
}

}  // namespace
}  // namespace numora::testing

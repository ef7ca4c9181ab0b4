// The spoken help: the help file as the asset compiler lays it out and the program reads it, a damaged
// one refused with a line on standard error, and when a line is spoken, stopped or gives way.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "SimulatorFixture.h"
#include "SoundTestBlocks.h"
#include "SpokenHelpBuilder.h"
#include "graphics/Display.h"
#include "input/PlayKeys.h"
#include "program/Program.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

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

// The sentences are the texts the program shows, as a voice says them.
TEST(SpokenHelpSentences, AreTheBoxesTextsAsSpoken) {
    const auto sentences = assets::spokenHelpSentences();
    EXPECT_EQ(sentences[static_cast<std::size_t>(HelpLine::PenguinsInstructions)],
              "Add. Choose the penguin with the correct answer! Hit the Escape key to stop playing!");
    EXPECT_EQ(sentences[static_cast<std::size_t>(HelpLine::StartLine)], "Click Mouse or Hit Any Key to Start!");
    EXPECT_EQ(sentences[static_cast<std::size_t>(HelpLine::UnfinishedPicture)],
              "You didn't finish brushing off this picture!");
    EXPECT_EQ(sentences[static_cast<std::size_t>(HelpLine::Pause)],
              "Game Paused! Hit Any Key or Click Mouse to Continue");
}

}  // namespace
}  // namespace numora::testing

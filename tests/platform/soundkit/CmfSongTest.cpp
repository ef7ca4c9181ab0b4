// The song check in front of AdPlug's CMF player, which reads whatever the music points it at: only
// songs the player can read inside the block and inside its instrument table are played.
#include <adplug/cmf.h>
#include <adplug/fprovide.h>
#include <adplug/nemuopl.h>
#include <binstr.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SoundTestBlocks.h"
#include "platform/soundkit/CmfSong.h"

namespace numora::testing {
namespace {

constexpr std::size_t MusicOffsetField = 8;

std::size_t musicOffset(const std::vector<uint8_t>& song) {
    return song[MusicOffsetField] | song[MusicOffsetField + 1] << 8;
}

// The header and the one instrument of a test song, followed by this music.
std::vector<uint8_t> songWithMusic(const std::vector<uint8_t>& music) {
    std::vector<uint8_t> song = makeCmf({{0, 24, 60}}, 48);
    song.resize(musicOffset(song));
    song.insert(song.end(), music.begin(), music.end());
    return song;
}

TEST(CmfSongCheck, AcceptsOnlyMusicThePlayerReadsInsideTheBlockAndItsInstruments) {
    struct Case {
        const char* what;
        std::vector<uint8_t> music;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"a song", {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x30, 0x90, 60, 0, 0x00, 0xFF, 0x2F, 0x00}, true},
        {"running status", {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x30, 60, 0, 0x00, 0xFF, 0x2F, 0x00}, true},
        {"the last event ends the block", {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x30, 0x90, 60, 0}, true},
        {"a meta event other than the end", {0x00, 0xC0, 0x00, 0x10, 0xFF, 0x01, 0x00, 0xFF, 0x2F}, true},
        {"an instrument past the 128 the player holds", {0x00, 0xC0, 0xFF, 0x30, 0xFF, 0x2F, 0x00}, false},
        {"an instrument past the song's table", {0x00, 0xC0, 0x01, 0x30, 0xFF, 0x2F, 0x00}, false},
        {"a note before its channel has an instrument", {0x00, 0x91, 60, 127, 0x30, 0xFF, 0x2F, 0x00}, false},
        {"a note number of 0x80 or more", {0x00, 0xC0, 0x00, 0x00, 0x90, 0xC8, 127, 0x30, 0xFF, 0x2F}, false},
        {"a velocity of 0x80 or more", {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 0x80, 0x30, 0xFF, 0x2F}, false},
        {"a controller value of 0x80 or more", {0x00, 0xB0, 0x67, 0xFF, 0x30, 0xFF, 0x2F, 0x00}, false},
        {"a last delay the player reads an event after", {0x00, 0xC0, 0x00, 0x30}, false},
        {"a delay cut off by the block's end", {0x00, 0xC0, 0x00, 0x81}, false},
        {"an event cut off by the block's end", {0x00, 0xC0, 0x00, 0x30, 0x90, 60}, false},
        {"a song select, on which the player hangs", {0x00, 0xC0, 0x00, 0x10, 0xF3, 0x00}, false},
        {"a system exclusive message", {0x00, 0xC0, 0x00, 0x10, 0xF0, 1, 2, 0xF7, 0x00, 0xFF, 0x2F}, false},
        {"an end mark without its type", {0x00, 0xC0, 0x00, 0x30, 0xFF}, false},
        {"a note-off, whose data bytes the player reads as a delay and an event",
         {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x30, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"running status before any status", {0x00, 60, 127, 0x30, 0xFF, 0x2F, 0x00}, false},
        {"no time before the end mark", {0x00, 0xC0, 0x00, 0x00, 0xFF, 0x2F, 0x00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> song = songWithMusic(c.music);
        EXPECT_EQ(isPlayableCmf(song), c.accepted);
        EXPECT_EQ(CmfSong::load(song, 48000) != nullptr, c.accepted);
    }
}

TEST(CmfSongCheck, HeaderOffsetsAndCountsStayInsideTheBlock) {
    const std::vector<uint8_t> song = makeCmf({{0, 24, 60}}, 48);
    auto withWord = [&](std::size_t at, uint16_t value) {
        std::vector<uint8_t> block = song;
        block[at] = static_cast<uint8_t>(value);
        block[at + 1] = static_cast<uint8_t>(value >> 8);
        return block;
    };
    EXPECT_TRUE(isPlayableCmf(song));
    EXPECT_FALSE(isPlayableCmf(withWord(6, static_cast<uint16_t>(song.size() - 8)))) << "instruments past the end";
    EXPECT_FALSE(isPlayableCmf(withWord(36, 500))) << "more instruments than the block holds";
    EXPECT_FALSE(isPlayableCmf(withWord(8, static_cast<uint16_t>(song.size())))) << "music at the end";
    EXPECT_FALSE(isPlayableCmf(withWord(12, 0))) << "no ticks a second";
    EXPECT_FALSE(isPlayableCmf(std::vector<uint8_t>(song.begin(), song.begin() + 39))) << "a cut header";
}

// The menu song of the compiled data files, with one program change turned to instrument 0xFF: the
// size is unchanged and the old check let it through to the player, which read far past its table.
TEST(CmfSongCheck, TheMenuSongWithADamagedProgramChangeIsRefused) {
    std::ifstream in(std::filesystem::path(NUMORA_BINARY_DIR) / "data" / "QIL1M.DAT", std::ios::binary);
    std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    if (file.size() != 67877) GTEST_SKIP() << "no data files in this build";
    const std::vector<uint8_t> menuSong(file.begin() + 52921, file.end());
    ASSERT_TRUE(isPlayableCmf(menuSong));
    std::size_t programChange = musicOffset(menuSong);
    while (programChange + 1 < menuSong.size() && (menuSong[programChange] & 0xF0) != 0xC0) ++programChange;
    ASSERT_LT(programChange + 1, menuSong.size());
    std::vector<uint8_t> damaged = menuSong;
    damaged[programChange + 1] = 0xFF;
    EXPECT_FALSE(isPlayableCmf(damaged));
}

constexpr unsigned Rate = 48000;

class Block : public CFileProvider {
public:
    explicit Block(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    binistream* open(std::string) const override { return new binisstream(const_cast<uint8_t*>(bytes_.data()), bytes_.size()); }
    void close(binistream* stream) const override { delete stream; }

private:
    std::vector<uint8_t> bytes_;
};

// The song synthesised straight through by AdPlug's player on Nuked OPL3, each tick on the frame the
// song's clock reaches, player and chip rewound at the song's end and its clock started again.
std::vector<int16_t> synthesisedStraightThrough(const std::vector<uint8_t>& cmf, std::size_t frames) {
    CNemuopl chip(Rate);
    CcmfPlayer player(&chip);
    EXPECT_TRUE(player.load("song.cmf", Block(cmf)));
    std::vector<int16_t> stereo(2 * frames);
    double framesToTick = 0.0;
    for (std::size_t done = 0; done < frames;) {
        if (framesToTick <= 0.0) {
            if (!player.update()) {
                player.rewind(0);
                player.update();
                framesToTick = 0.0;
            }
            framesToTick += Rate / player.getrefresh();
            continue;
        }
        auto count = std::min(frames - done, static_cast<std::size_t>(std::ceil(framesToTick)));
        chip.update(stereo.data() + 2 * done, static_cast<int>(count));
        done += count;
        framesToTick -= static_cast<double>(count);
    }
    return stereo;
}

// Renders in pieces of the given sizes, in turn.
std::vector<int16_t> rendered(CmfSong& song, std::size_t frames, std::vector<std::size_t> pieces, bool repeat = true) {
    std::vector<int16_t> stereo(2 * frames);
    for (std::size_t done = 0, i = 0; done < frames; ++i) {
        std::size_t count = std::min(frames - done, pieces[i % pieces.size()]);
        song.render(stereo.data() + 2 * done, count, repeat);
        done += count;
    }
    return stereo;
}

std::size_t firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    return static_cast<std::size_t>(std::ranges::mismatch(a, b).in1 - a.begin()) / 2;
}

// Two seconds at 88 ticks a second, whose ticks fall between frames, with chords that hold several
// voices of the chip and a note that sounds to the very end.
std::vector<uint8_t> roundSong() {
    return makeCmf({{0, 40, 60}, {0, 40, 64}, {20, 60, 67}, {44, 30, 72}, {80, 50, 55}, {100, 76, 62}, {120, 56, 71}},
                   176, 88);
}

TEST(CmfSongRecording, EveryPassAndEveryNewStartPlayWhatTheEmulatorSynthesises) {
    const std::vector<uint8_t> cmf = roundSong();
    const std::size_t pass = 2 * Rate;
    const std::size_t frames = pass * 5 / 2;
    const std::vector<int16_t> expected = synthesisedStraightThrough(cmf, frames);
    ASSERT_GT(*std::ranges::max_element(expected), 1000) << "the song sounds";

    std::shared_ptr<SongRecording> recording = SongRecording::load(cmf, Rate);
    ASSERT_TRUE(recording);
    CmfSong first(recording);
    EXPECT_EQ(firstDifference(rendered(first, frames, {512, 333, 4096}), expected), frames)
        << "the first frame that differs";
    EXPECT_TRUE(recording->complete());
    EXPECT_EQ(recording->frames(), pass) << "one pass is recorded";

    CmfSong again(recording);
    EXPECT_EQ(firstDifference(rendered(again, frames, {700}), expected), frames);
}

// The menu's song stopped part-way when the child picks an area, and started again on the way back:
// what was recorded is played from the recording, and the emulator goes on from where it stopped.
TEST(CmfSongRecording, ASongStoppedPartWayGoesOnFromWhereItsRecordingEnds) {
    const std::vector<uint8_t> cmf = roundSong();
    const std::size_t frames = 2 * Rate * 5 / 2;
    const std::vector<int16_t> expected = synthesisedStraightThrough(cmf, frames);
    std::shared_ptr<SongRecording> recording = SongRecording::load(cmf, Rate);
    ASSERT_TRUE(recording);
    CmfSong stopped(recording);
    rendered(stopped, Rate * 7 / 10, {512});
    EXPECT_FALSE(recording->complete());
    EXPECT_GE(recording->frames(), Rate * 7 / 10);
    CmfSong again(recording);
    EXPECT_EQ(firstDifference(rendered(again, frames, {512, 1000}), expected), frames);
}

TEST(CmfSongRecording, ASongWithoutRepeatEndsAfterOnePassEvenFromItsRecording) {
    const std::size_t pass = 2 * Rate;
    std::shared_ptr<SongRecording> recording = SongRecording::load(roundSong(), Rate);
    ASSERT_TRUE(recording);
    CmfSong song(recording);
    const std::vector<int16_t> once = rendered(song, pass + Rate, {512}, false);
    EXPECT_TRUE(song.ended());
    EXPECT_TRUE(std::all_of(once.begin() + 2 * pass, once.end(), [](int16_t sample) { return sample == 0; }));

    CmfSong again(recording);
    EXPECT_EQ(rendered(again, pass + Rate, {1000}, false), once);
    EXPECT_TRUE(again.ended());
}

}  // namespace
}  // namespace numora::testing

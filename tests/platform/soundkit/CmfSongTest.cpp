// The song check in front of AdPlug's CMF player, which reads whatever the music points it at: only
// songs the player can read inside the block and inside its instrument table are played.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace numora::testing

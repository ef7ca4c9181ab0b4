// The song file: every CMF block at its offset and size, its header, and a music stream that
// releases keys with velocity-0 note-ons and lasts exactly the bars it was written with.

#include "AssetError.h"
#include "audio/AudioAssets.h"
#include "audio/AudioLayout.h"
#include "audio/Song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

using namespace numora::assets;

const std::filesystem::path assetsDirectory = NUMORA_ASSETS_DIR;

// Reads a little-endian 16-bit word.
uint16_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

struct MusicEvent {
    int tick;
    std::vector<uint8_t> message;
};

// Reads a CMF music stream (delay, event, delay, event, ...) up to its end-of-track event.
std::vector<MusicEvent> readMusic(const std::vector<uint8_t>& song, size_t at, size_t end) {
    std::vector<MusicEvent> events;
    int tick = 0;
    uint8_t status = 0;
    while (at < end) {
        uint32_t delay = 0;
        uint8_t byte;
        // The delay is a variable-length number with 7 bits per byte, and a set top bit means more
        // bytes follow. For example, 0x81 0x00 gives 128.
        do {
            byte = song.at(at++);
            delay = delay << 7 | (byte & 0x7F);
        } while (byte & 0x80);
        tick += static_cast<int>(delay);
        // A data byte here means the previous status is reused (running status).
        if (song.at(at) & 0x80) status = song[at++];
        MusicEvent event{tick, {status}};
        // 0xC0 and 0xD0 events carry one data byte. Meta events (0xFF) are read as two bytes,
        // which covers only end-of-track.
        const int dataBytes = status == 0xFF ? 2 : (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        for (int i = 0; i < dataBytes; ++i) event.message.push_back(song.at(at++));
        events.push_back(event);
        if (status == 0xFF && event.message[1] == 0x2F) break;
    }
    EXPECT_EQ(at, end) << "the end-of-track event closes the block";
    return events;
}

class AudioSongsTest : public ::testing::Test {
protected:
    // The song file is built once for the whole suite, and every test reads slices of it.
    static void SetUpTestSuite() { songsFile = new std::vector<uint8_t>(buildSongsFile(assetsDirectory)); }
    static void TearDownTestSuite() { delete songsFile; }
    static std::vector<uint8_t> block(size_t index) {
        const auto at = songsFile->begin() + static_cast<long>(blockOffset(songBlockSizes, index));
        return {at, at + static_cast<long>(songBlockSizes[index])};
    }
    static inline std::vector<uint8_t>* songsFile = nullptr;
};

TEST_F(AudioSongsTest, EverySongIsACmfFileOfItsSizeAtItsOffset) {
    ASSERT_EQ(songsFile->size(), 67'877u);
    EXPECT_EQ(blockOffset(songBlockSizes, 5), 52'921u);
    for (size_t i = 0; i < songBlockSizes.size(); ++i) {
        SCOPED_TRACE("song " + std::to_string(i + 1));
        const auto song = block(i);
        // The header checked below: a "CTMF" tag, 0x0101 at 4, the instrument offset at 6, the
        // music offset at 8, ticks per quarter at 10, ticks per second at 12, and the count at 36.
        EXPECT_EQ(std::string(song.begin(), song.begin() + 4), "CTMF");
        EXPECT_EQ(wordAt(song, 4), 0x0101);
        const uint16_t instruments = wordAt(song, 6), music = wordAt(song, 8), count = wordAt(song, 36);
        EXPECT_GE(count, 1);
        // Each instrument takes 16 bytes, so the music starts right after the instruments.
        EXPECT_EQ(instruments + 16 * count, music);
        EXPECT_LT(music, song.size());
        EXPECT_EQ(wordAt(song, 10), ticksPerQuarter);
        for (size_t tag : {14, 16, 18}) {
            // The words at 14, 16 and 18 must point past the 40-byte header and before the
            // instruments.
            EXPECT_GE(wordAt(song, tag), 40);
            EXPECT_LT(wordAt(song, tag), instruments);
        }
        // At 48 ticks a quarter and a tempo of 120, this gives 120 * 48 / 60 = 96 ticks a second.
        EXPECT_EQ(wordAt(song, 12), wordAt(song, 38) * ticksPerQuarter / 60) << "ticks a second follow the tempo";
    }
}

TEST_F(AudioSongsTest, KeysAreReleasedByVelocityZeroAndNoneHangsOverTheLoop) {
    for (size_t i = 0; i < songBlockSizes.size(); ++i) {
        SCOPED_TRACE("song " + std::to_string(i + 1));
        const auto song = block(i);
        const auto events = readMusic(song, wordAt(song, 8), song.size());
        // Counts each (channel, key) pair: a note-on with velocity adds one and a velocity-0
        // note-on takes one away.
        std::map<std::pair<int, int>, int> held;
        std::set<int> channelsPlaying;
        for (const MusicEvent& event : events) {
            const uint8_t kind = event.message[0] & 0xF0;
            EXPECT_NE(kind, 0x80) << "a 0x80 note-off at tick " << event.tick;
            if (kind != 0x90) continue;
            const int channel = event.message[0] & 0x0F;
            channelsPlaying.insert(channel);
            // Bytes 20 onwards mark which channels are in use, one byte per channel.
            EXPECT_EQ(song[20 + channel], 1) << "channel " << channel << " is marked in use";
            int& count = held[{channel, event.message[1]}];
            count += event.message[2] > 0 ? 1 : -1;
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 1) << "a key pressed twice without release";
        }
        for (const auto& [key, count] : held) EXPECT_EQ(count, 0) << "key " << key.second << " still held at the loop";
        EXPECT_GE(channelsPlaying.size(), 3u) << "several voices";
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().tick, 0) << "the loop starts without a gap";
    }
}

TEST_F(AudioSongsTest, SongsLastWholeBarsAtAChildFriendlyTempo) {
    for (size_t i = 0; i < songBlockSizes.size(); ++i) {
        SCOPED_TRACE("song " + std::to_string(i + 1));
        const auto song = block(i);
        const auto events = readMusic(song, wordAt(song, 8), song.size());
        const int quarterNotesPerMinute = wordAt(song, 38);
        EXPECT_GE(quarterNotesPerMinute, 80);
        EXPECT_LE(quarterNotesPerMinute, 150);
        const double seconds = static_cast<double>(events.back().tick) / wordAt(song, 12);
        EXPECT_GT(seconds, 15.0) << "long enough not to tire on repeat";
        // The song must end on a multiple of half a quarter, which is 24 ticks at 48 ticks a
        // quarter.
        EXPECT_EQ(events.back().tick % (ticksPerQuarter / 2), 0) << "ends on a beat";
    }
}

TEST(AudioSongSourceTest, NotesDurationsAndTiesBecomeTicks) {
    const Song song = parseSong("fixture", R"(
title Test
tune "Scale" (ours)
meter 3/4
tempo 120
voice lead flute gap 4
voice low pluckbass
section a
lead: c4/4 d4/8. e4/16 f4/4 | g4/2+8 r/8 | a#4/4 bb4 c5      # a sharp, not a comment
low:  c3/2. | r | c2/2.
play a a
)");
    ASSERT_EQ(song.voices.size(), 2u);
    // A 3/4 bar is 144 ticks. Section a has three bars and plays twice, giving 864 ticks.
    EXPECT_EQ(song.barTicks, 3 * ticksPerQuarter);
    EXPECT_EQ(song.lengthTicks, 2 * 3 * song.barTicks);
    const auto& lead = song.voices[0].notes;
    ASSERT_EQ(lead.size(), 2u * 8);
    // d4/8. is a dotted eighth (36 ticks) and e4/16 is 12 ticks. g4/2+8 ties 96 and 24 ticks into
    // 120. bb4 takes the previous /4 and has the same pitch as a#4 (70). Rests make no note.
    const int expectedStarts[] = {0, 48, 84, 96, 144, 288, 336, 384};
    const int expectedLengths[] = {48, 36, 12, 48, 120, 48, 48, 48};
    const int expectedNotes[] = {60, 62, 64, 65, 67, 70, 70, 72};
    for (size_t n = 0; n < 8; ++n) {
        EXPECT_EQ(lead[n].startTick, expectedStarts[n]) << n;
        EXPECT_EQ(lead[n].lengthTicks, expectedLengths[n]) << n;
        EXPECT_EQ(lead[n].midiNote, expectedNotes[n]) << n;
        EXPECT_EQ(lead[n + 8].startTick, expectedStarts[n] + song.lengthTicks / 2) << "second pass " << n;
    }
    // The low voice's second bar is a whole-bar rest, so its second note is c2 (36).
    EXPECT_EQ(song.voices[1].notes[1].midiNote, 36);

    const InstrumentBank bank{{"flute", {}}, {"pluckbass", {}}};
    const auto cmf = compileSong("fixture", song, bank, 600);
    // The compiled song is padded to exactly the block size given.
    ASSERT_EQ(cmf.size(), 600u);
    EXPECT_EQ(wordAt(cmf, 12), 96) << "120 quarters a minute at 48 ticks a quarter";
    const auto events = readMusic(cmf, wordAt(cmf, 8), cmf.size());
    EXPECT_EQ(events.back().tick, song.lengthTicks);
    // The first lead note sounds for its 48 ticks less the 4-tick gap.
    std::vector<int> leadC4;
    for (const auto& event : events)
        if (event.message[0] == 0x90 && event.message[1] == 60) leadC4.push_back(event.tick);
    ASSERT_GE(leadC4.size(), 2u);
    EXPECT_EQ(leadC4[0], 0);
    // The release comes as a velocity-0 note-on, which is why the second event for key 60 is at
    // 44.
    EXPECT_EQ(leadC4[1], 44);
}

TEST(AudioSongSourceTest, MistakesAreReportedWithTheirLine) {
    const std::string header = "title T\ntune \"x\"\nmeter 4/4\ntempo 100\nvoice v flute\nsection a\n";
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"v: c4/4 d4 e4 | f4\nplay a\n", "line 7"},                 // a bar one beat short
        {"v: c4/1\nw: c4/1\nplay a\n", "no voice \"w\""},
        {"v: h4/1\nplay a\n", "cannot read"},
        {"v: c4/1\nplay b\n", "no section \"b\""},
    };
    for (const auto& c : cases) {
        try {
            parseSong("fixture", header + c.body);
            ADD_FAILURE() << c.body << " was accepted";
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    // 99 * 48 / 60 = 79.2 ticks a second, while 100 gives a whole 80.
    EXPECT_THROW(parseSong("fixture", "title T\ntune \"x\"\nmeter 4/4\ntempo 99\nvoice v flute\nsection a\nv: c4/1\nplay a\n"),
                 AssetError) << "a tempo that gives no whole ticks a second";
}

TEST(AudioSongSourceTest, ASongTooLongForItsBlockNamesIt) {
    // Sixteen sixteenths fill one 4/4 bar. Played four times, the music does not fit in 200 bytes.
    const Song song = parseSong("fixture", "title T\ntune \"x\"\nmeter 4/4\ntempo 100\nvoice v flute\nsection a\n"
                                           "v: c4/16 d4 e4 f4 g4 a4 b4 c5 c4 d4 e4 f4 g4 a4 b4 c5\nplay a a a a\n");
    try {
        compileSong("song 9", song, InstrumentBank{{"flute", {}}}, 200);
        FAIL() << "the song does not fit in 200 bytes";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("song 9"), std::string::npos);
    }
}

}  // namespace

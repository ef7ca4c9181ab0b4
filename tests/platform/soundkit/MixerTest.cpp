// The sound kit's mix: songs on the OPL emulator clocked by the frames mixed, clips and volumes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "SoundTestBlocks.h"
#include "platform/soundkit/MixingSoundKit.h"

namespace numora::testing {
namespace {

constexpr unsigned Rate = 48000;
constexpr std::size_t FramesPerMs = Rate / 1000;

std::vector<int16_t> mixMs(MixingSoundKit& kit, std::size_t ms) {
    std::vector<int16_t> frames(2 * FramesPerMs * ms);
    // In pieces of an audio device's size, as the real machine mixes.
    for (std::size_t at = 0; at < frames.size(); at += 1024)
        kit.mix(std::span(frames).subspan(at, std::min<std::size_t>(1024, frames.size() - at)));
    return frames;
}

// Root mean square of the left channel in windows of 10 ms.
std::vector<double> loudnessPer10Ms(const std::vector<int16_t>& frames) {
    std::vector<double> windows;
    constexpr std::size_t Window = 10 * FramesPerMs;
    for (std::size_t start = 0; start + Window <= frames.size() / 2; start += Window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + Window; ++i) sum += double(frames[2 * i]) * frames[2 * i];
        windows.push_back(std::sqrt(sum / Window));
    }
    return windows;
}

int loudest(const std::vector<int16_t>& frames) {
    int peak = 0;
    for (int16_t sample : frames) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// One note that sounds through nearly all of each one-second pass. (A note held past the song's end
// never sounds at all.)
std::vector<uint8_t> heldNoteSong() { return makeCmf({{0, 90, 60}}, 96); }

// A kit as the program leaves it after start-up: songs repeat, mixer at full.
class SoundBlaster : public MixingSoundKit {
public:
    SoundBlaster() : MixingSoundKit(Card::SoundBlaster, Rate) { setSongRepeat(true); }
};

TEST(Mixer, VolumeCurveRunsFromSilenceToUnity) {
    EXPECT_EQ(mixerGain(0), 0.0f);
    EXPECT_EQ(mixerGain(15), 1.0f);
    EXPECT_EQ(mixerGain(200), 1.0f);
    for (uint8_t volume = 1; volume <= 15; ++volume) EXPECT_LT(mixerGain(volume - 1), mixerGain(volume));
    EXPECT_LT(mixerGain(1), 0.05f) << "the lowest step is faint";
    EXPECT_NEAR(20 * std::log10(mixerGain(8)), -7.0, 1.0) << "the default leaves the top volumes room";
}

// A clip at full scale with a tone over it, at the top volume: turned down to just under full scale,
// never clipped; once it is over, a quiet clip comes through as it is.
TEST(Mixer, TheLoudestMixIsTurnedDownInsteadOfClipped) {
    SoundBlaster kit;
    kit.startClip(VocBuilder().sound(156, sineSamples(3000, 50.0, 127.0)).bytes());
    kit.speakerOn(800);
    std::vector<int16_t> loud = mixMs(kit, 300);
    EXPECT_LE(loudest(loud), 29200);
    EXPECT_GT(loudest(loud), 27000);
    kit.speakerOff();
    mixMs(kit, 1000);
    kit.startClip(VocBuilder().sound(156, sineSamples(3000, 50.0, 20.0)).bytes());
    mixMs(kit, 20);
    int quiet = loudest(mixMs(kit, 100));
    kit.startClip(VocBuilder().sound(156, sineSamples(3000, 50.0, 40.0)).bytes());
    mixMs(kit, 20);
    EXPECT_NEAR(loudest(mixMs(kit, 100)), 2 * quiet, quiet * 0.05) << "below the ceiling the mix is untouched";
}

TEST(Mixer, ASongKeepsItsTimeAndStartsAgainAtItsEnd) {
    // 96 ticks a second: a note at 0 ms and one at 500 ms, each 125 ms long, in a song of one second.
    SoundBlaster kit;
    kit.startSong(makeCmf({{0, 12, 60}, {48, 12, 67}}, 96));
    std::vector<double> loudness = loudnessPer10Ms(mixMs(kit, 3000));
    std::vector<int> onsets;
    for (std::size_t i = 0; i < loudness.size(); ++i)
        if (loudness[i] > 200 && (i == 0 || loudness[i - 1] <= 200)) onsets.push_back(static_cast<int>(i) * 10);
    EXPECT_EQ(onsets, (std::vector<int>{0, 500, 1000, 1500, 2000, 2500}));
    // Each note sounds for 120 to 130 ms: the release is quick.
    for (int onset : onsets) {
        EXPECT_GT(loudness[onset / 10 + 11], 200) << onset;
        EXPECT_LT(loudness[onset / 10 + 14], 200) << onset;
    }
}

TEST(Mixer, ASongWithoutRepeatEndsInSilence) {
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
    kit.setSongRepeat(false);
    kit.startSong(makeCmf({{0, 12, 60}}, 48));
    EXPECT_GT(loudest(mixMs(kit, 400)), 1000);
    mixMs(kit, 200);
    EXPECT_EQ(loudest(mixMs(kit, 1000)), 0);
}

TEST(Mixer, OnlyBlocksThePlayerCanReadAreSung) {
    std::vector<uint8_t> song = makeCmf({{0, 96, 60}}, 96);
    auto withVersion = [&](uint16_t version) {
        std::vector<uint8_t> block = song;
        block[4] = static_cast<uint8_t>(version);
        block[5] = static_cast<uint8_t>(version >> 8);
        return block;
    };
    auto withMusicAt = [&](uint16_t offset) {
        std::vector<uint8_t> block = song;
        block[8] = static_cast<uint8_t>(offset);
        block[9] = static_cast<uint8_t>(offset >> 8);
        return block;
    };
    auto withMusic = [&](const std::vector<uint8_t>& music) {
        std::vector<uint8_t> block(song.begin(), song.begin() + (song[8] | song[9] << 8));
        block.insert(block.end(), music.begin(), music.end());
        return block;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        bool sings;
    };
    const std::vector<Case> cases{
        {"a song", song, true},
        {"version 1.0", withVersion(0x0100), true},
        {"no signature", std::vector<uint8_t>(song.begin() + 4, song.end()), false},
        {"an unknown version", withVersion(0x0200), false},
        {"music beyond the block", withMusicAt(0xFFF0), false},
        {"only the header's start", std::vector<uint8_t>(song.begin(), song.begin() + 20), false},
        {"music without time", withMusic({0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x00, 0xFF, 0x2F, 0x00}), false},
        {"music cut inside an event", withMusic({0x00, 0x90, 60, 127, 0x60, 0x90}), false},
        {"music with time and no end mark", withMusic({0x00, 0xC0, 0x00, 0x00, 0x90, 60, 127, 0x60, 0x90, 60, 0}), true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundBlaster kit;
        kit.startSong(c.block);
        EXPECT_EQ(loudest(mixMs(kit, 300)) > 1000, c.sings);
    }
}

TEST(Mixer, FmVolumeScalesTheSongAndStopSilencesIt) {
    SoundBlaster kit;
    kit.startSong(heldNoteSong());
    int full = loudest(mixMs(kit, 200));
    ASSERT_GT(full, 10000);
    kit.setFmVolume(8, 8);
    mixMs(kit, 50);
    EXPECT_NEAR(loudest(mixMs(kit, 200)), full * mixerGain(8), full * 0.03);
    kit.setFmVolume(0, 0);
    mixMs(kit, 50);
    EXPECT_EQ(loudest(mixMs(kit, 200)), 0);
    kit.setFmVolume(15, 15);
    kit.stopSong();
    EXPECT_EQ(loudest(mixMs(kit, 200)), 0);
}

TEST(Mixer, TheKitCopiesWhatItPlays) {
    SoundBlaster kit;
    std::vector<uint8_t> song = heldNoteSong();
    std::vector<uint8_t> clip = VocBuilder().sound(156, sineSamples(4000, 50.0)).bytes();
    kit.startSong(song);
    kit.startClip(clip);
    std::fill(song.begin(), song.end(), 0xEE);
    std::fill(clip.begin(), clip.end(), 0xEE);
    song.clear();
    song.shrink_to_fit();
    std::vector<double> loudness = loudnessPer10Ms(mixMs(kit, 300));
    EXPECT_GT(*std::min_element(loudness.begin(), loudness.end()), 1000);
    EXPECT_TRUE(kit.isClipPlaying());
}

TEST(Mixer, AClipPlaysOnceAtTheVoiceVolume) {
    SoundBlaster kit;
    std::vector<uint8_t> clip = VocBuilder().sound(156, sineSamples(1000, 50.0, 60.0)).bytes();  // 100 ms
    kit.startClip(clip);
    EXPECT_TRUE(kit.isClipPlaying());
    int full = loudest(mixMs(kit, 50));
    EXPECT_GT(full, 10000);
    EXPECT_TRUE(kit.isClipPlaying());
    mixMs(kit, 60);
    EXPECT_FALSE(kit.isClipPlaying());
    EXPECT_EQ(loudest(mixMs(kit, 50)), 0);

    kit.setVoiceVolume(5, 5);
    kit.startClip(clip);
    mixMs(kit, 20);
    EXPECT_NEAR(loudest(mixMs(kit, 50)), full * mixerGain(5), full * 0.03);
    kit.stopClip();
    EXPECT_FALSE(kit.isClipPlaying());
    mixMs(kit, 5);
    EXPECT_EQ(loudest(mixMs(kit, 50)), 0);
}

// The largest change from one sample to the next, left channel.
int largestStep(const std::vector<int16_t>& frames) {
    int step = 0;
    for (std::size_t i = 2; i < frames.size(); i += 2) step = std::max(step, std::abs(frames[i] - frames[i - 2]));
    return step;
}

// A clip held at a high level, stopped or cut by a silent clip, in the middle of a device buffer and
// at its edge: it falls to silence over a few milliseconds, never in one step.
TEST(Mixer, AClipCutShortFallsToSilenceWithoutAClick) {
    const std::vector<uint8_t> held = VocBuilder().sound(156, std::vector<uint8_t>(5000, 220)).bytes();
    const std::vector<uint8_t> silent = VocBuilder().sound(156, std::vector<uint8_t>(5000, 128)).bytes();
    for (bool byAnotherClip : {false, true}) {
        for (std::size_t cutAtMs : {20, 21}) {
            SCOPED_TRACE(std::string(byAnotherClip ? "cut by a clip" : "stopped") + " at " + std::to_string(cutAtMs));
            SoundBlaster kit;
            kit.startClip(held);
            std::vector<int16_t> before = mixMs(kit, cutAtMs);
            ASSERT_GT(loudest(before), 20000);
            if (byAnotherClip) kit.startClip(silent);
            else kit.stopClip();
            std::vector<int16_t> after = mixMs(kit, 20);
            after.insert(after.begin(), before.end() - 2, before.end());
            EXPECT_LT(largestStep(after), 500);
            EXPECT_EQ(loudest(std::vector<int16_t>(after.begin() + 2 * 5 * FramesPerMs, after.end())), 0)
                << "silent within 5 ms";
        }
    }
}

// Speech lowers the music at the mix, a word of a sum by about 10 dB and a sentence of the help by
// 40 dB, and lets it back afterwards; an effect does not. The voice is at 0 so that only the music is
// heard.
TEST(Mixer, SpeechLowersTheMusicWhileItPlays) {
    const std::vector<uint8_t> halfSecond = VocBuilder().sound(156, sineSamples(5000, 50.0)).bytes();
    auto musicLevels = [&](std::optional<SoundKit::Speech> speech) {
        SoundBlaster kit;
        kit.setFmVolume(8, 8);
        kit.setVoiceVolume(0, 0);
        kit.startSong(heldNoteSong());
        mixMs(kit, 200);
        double alone = loudest(mixMs(kit, 100));
        if (speech) kit.startSpeech(halfSecond, *speech);
        else kit.startClip(halfSecond);
        mixMs(kit, 250);
        double under = loudest(mixMs(kit, 200));
        mixMs(kit, 50 + 1200);
        double after = loudest(mixMs(kit, 100));
        return std::array<double, 3>{alone, under, after};
    };
    const struct {
        SoundKit::Speech kind;
        double loweredDb;
    } cases[] = {{SoundKit::Speech::Word, -10.0}, {SoundKit::Speech::Sentence, -40.0}};
    for (const auto& speech : cases) {
        auto [alone, underSpeech, afterSpeech] = musicLevels(speech.kind);
        EXPECT_NEAR(20 * std::log10(underSpeech / alone), speech.loweredDb, 1.0);
        EXPECT_NEAR(afterSpeech, alone, alone * 0.03) << "back to the volume set";
    }
    auto [before, underEffect, afterEffect] = musicLevels(std::nullopt);
    EXPECT_NEAR(underEffect, before, before * 0.03);
}

// Between two words of a sum the music stays down instead of pumping up and down.
TEST(Mixer, TheMusicStaysLoweredThroughTheGapBetweenWords) {
    const std::vector<uint8_t> word = VocBuilder().sound(156, sineSamples(2000, 50.0)).bytes();  // 200 ms
    SoundBlaster kit;
    kit.setVoiceVolume(0, 0);
    kit.startSong(heldNoteSong());
    mixMs(kit, 200);
    double alone = loudest(mixMs(kit, 100));
    kit.startSpeech(word, SoundKit::Speech::Word);
    mixMs(kit, 250);
    double gap = loudest(mixMs(kit, 100));
    EXPECT_LT(gap, alone * 0.4);
}

TEST(Mixer, LettingTimePassEndsClipsWithoutSound) {
    SoundBlaster kit;
    kit.startClip(VocBuilder().sound(156, sineSamples(1000, 50.0)).bytes());
    kit.advance(FramesPerMs * 99);
    EXPECT_TRUE(kit.isClipPlaying());
    kit.advance(FramesPerMs * 2);
    EXPECT_FALSE(kit.isClipPlaying());
}

TEST(Mixer, ShutdownStopsEverything) {
    SoundBlaster kit;
    kit.startSong(heldNoteSong());
    kit.startClip(VocBuilder().sound(156, sineSamples(10000, 50.0)).bytes());
    kit.speakerOn(440);
    EXPECT_GT(loudest(mixMs(kit, 50)), 1000);
    kit.shutdown();
    EXPECT_FALSE(kit.isClipPlaying());
    EXPECT_EQ(loudest(mixMs(kit, 100)), 0);
}

// The kit is quiet (an audio device may rest) exactly while every mix would be silence: from a command
// posted until what it started has played out.
TEST(Mixer, TheKitIsQuietOnlyWhileNothingPlaysOrWaitsToStart) {
    SoundBlaster kit;
    mixMs(kit, 10);
    EXPECT_TRUE(kit.quiet()) << "after start-up";
    kit.startClip(VocBuilder().sound(156, sineSamples(1000, 50.0)).bytes());  // 100 ms
    EXPECT_FALSE(kit.quiet()) << "a clip posted, not yet mixed";
    mixMs(kit, 60);
    EXPECT_FALSE(kit.quiet()) << "a clip playing";
    kit.stopClip();
    mixMs(kit, 2);
    EXPECT_FALSE(kit.quiet()) << "a cut clip fading out";
    mixMs(kit, 10);
    EXPECT_TRUE(kit.quiet()) << "the cut clip faded";
    kit.speakerOn(440);
    mixMs(kit, 10);
    EXPECT_FALSE(kit.quiet()) << "a speaker tone";
    kit.speakerOff();
    mixMs(kit, 10);
    EXPECT_TRUE(kit.quiet());
    kit.setSongRepeat(false);
    kit.startSong(makeCmf({{0, 12, 60}}, 48));
    mixMs(kit, 300);
    EXPECT_FALSE(kit.quiet()) << "a song playing";
    mixMs(kit, 1000);
    EXPECT_TRUE(kit.quiet()) << "a song that ended without repeat";
    kit.setFmVolume(3, 3);
    EXPECT_FALSE(kit.quiet()) << "any command waits for the next mix";
    mixMs(kit, 10);
    kit.setSongRepeat(true);
    kit.startSong(makeCmf({{0, 12, 64}}, 48));  // a song not heard before: nothing of it recorded yet
    kit.setFmVolume(0, 0);
    mixMs(kit, 100);
    EXPECT_FALSE(kit.quiet()) << "a song at music volume 0 in its first pass: moving it on after a rest "
                                 "would make the rest of its first pass at once";
    mixMs(kit, 1200);
    EXPECT_TRUE(kit.quiet()) << "a song recorded whole playing on at music volume 0, as under the pause box";
    kit.setFmVolume(1, 0);
    mixMs(kit, 10);
    EXPECT_FALSE(kit.quiet()) << "the music turned up";
}

// While the device rests through the pause box, the song at volume 0 goes on as if it were mixed:
// when the music comes back up, it is where it would have been.
TEST(Mixer, ASongPassedUnheardMovesOnAsMixingItWould) {
    const std::vector<uint8_t> song = makeCmf({{0, 30, 60}, {30, 40, 64}, {70, 26, 67}}, 96);  // a second
    auto pausedFor = [&](bool deviceRests) {
        SoundBlaster kit;
        kit.setFmVolume(8, 8);
        kit.startSong(song);
        mixMs(kit, 300);
        kit.setFmVolume(0, 0);
        mixMs(kit, 100);
        if (deviceRests) kit.passUnheard(2500 * FramesPerMs);  // twice round the song and more
        else mixMs(kit, 2500);
        kit.setFmVolume(8, 8);
        return mixMs(kit, 500);
    };
    const std::vector<int16_t> mixed = pausedFor(false);
    ASSERT_GT(loudest(mixed), 1000);
    EXPECT_EQ(pausedFor(true), mixed);
}

// A song alone may be played by another player: recorded whole, at a steady volume, with nothing else
// sounding or waiting. The gains of a glide and of the music under speech arrive at their targets, so a
// song is alone again once they have.
TEST(Mixer, ASongIsAloneOnlyWholeSteadyAndWithNothingElse) {
    const std::vector<uint8_t> song = makeCmf({{0, 30, 60}, {30, 40, 64}, {70, 26, 67}}, 96);  // a second
    const std::vector<uint8_t> word = VocBuilder().sound(156, sineSamples(5000, 50.0)).bytes();
    SoundBlaster kit;
    kit.setFmVolume(8, 8);
    kit.setSongRepeat(true);
    kit.startSong(song);
    mixMs(kit, 300);
    EXPECT_FALSE(kit.songAlone()) << "not yet recorded whole";
    mixMs(kit, 500);
    std::optional<MixingSoundKit::SongAlone> alone = kit.songAlone();
    ASSERT_TRUE(alone) << "recorded ahead of where it plays";
    EXPECT_EQ(alone->position, 800 * FramesPerMs);
    EXPECT_TRUE(alone->repeat);
    EXPECT_NEAR(alone->left, 5.0f * mixerGain(8), 1e-6f);

    const struct {
        const char* what;
        std::function<void()> act;
        std::size_t settleMs;
    } cases[] = {
        {"a volume changed", [&] { kit.setFmVolume(12, 12); }, 300},
        {"a word over the music", [&] { kit.startSpeech(word, SoundKit::Speech::Word); }, 3000},
        {"a speaker tone", [&] { kit.speakerOn(440); }, 0},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_FALSE(kit.songAlone()) << c.what << ": posted";
        mixMs(kit, 20);
        EXPECT_FALSE(kit.songAlone()) << c.what << ": under way";
        if (c.settleMs == 0) kit.speakerOff();
        mixMs(kit, c.settleMs + 20);
        EXPECT_TRUE(kit.songAlone()) << c.what << ": over";
    }
    kit.stopSong();
    mixMs(kit, 20);
    EXPECT_FALSE(kit.songAlone());
}

// A song another player played comes back where that player left it, rising from silence as that
// player's copy falls: after the glide it is what a kit that mixed all along plays at that place.
TEST(Mixer, ASongThatComesBackRisesFromSilenceWhereTheOtherPlayerLeftIt) {
    const std::vector<uint8_t> song = makeCmf({{0, 30, 60}, {30, 40, 64}, {70, 26, 67}}, 96);
    SoundBlaster mixedAllAlong, handedOver;
    for (MixingSoundKit* kit : {static_cast<MixingSoundKit*>(&mixedAllAlong), static_cast<MixingSoundKit*>(&handedOver)}) {
        kit->setFmVolume(8, 8);
        kit->startSong(song);
    }
    mixMs(handedOver, 700);
    ASSERT_TRUE(handedOver.songAlone());
    mixMs(mixedAllAlong, 700 + 250);  // the other player played 250 ms
    handedOver.songReturns(250 * FramesPerMs);
    const std::vector<int16_t> rising = mixMs(handedOver, 150);
    const std::vector<int16_t> steady = mixMs(mixedAllAlong, 150);
    EXPECT_LT(std::abs(rising[0]), 200) << "the first frame is near silence";
    EXPECT_GT(loudest(steady), 2000) << "the song sounds there";
    const std::size_t afterGlide = 2 * 100 * FramesPerMs;
    EXPECT_TRUE(std::equal(rising.begin() + afterGlide, rising.end(), steady.begin() + afterGlide))
        << "100 ms on, the same frames as a kit that never handed the song over";
    EXPECT_TRUE(handedOver.songAlone()) << "the glide has arrived";
}

// The six songs the asset compiler made, when this build has them.
std::vector<std::vector<uint8_t>> dataFileSongs() {
    std::filesystem::path songs = std::filesystem::path(NUMORA_BINARY_DIR) / "data" / "QIL1M.DAT";
    std::ifstream in(songs, std::ios::binary);
    std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    if (file.size() != 67877) return {};
    const std::pair<uint32_t, uint16_t> entries[] = {{0, 5851},     {5851, 9472},   {15323, 8618},
                                                     {23941, 5347}, {29288, 23633}, {52921, 14956}};
    std::vector<std::vector<uint8_t>> blocks;
    for (auto [offset, size] : entries) blocks.emplace_back(file.begin() + offset, file.begin() + offset + size);
    return blocks;
}

TEST(Mixer, EverySongOfTheDataFileSounds) {
    std::vector<std::vector<uint8_t>> songs = dataFileSongs();
    if (songs.empty()) GTEST_SKIP() << "no data files in this build";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        SoundBlaster kit;
        kit.startSong(songs[i]);
        EXPECT_GT(loudest(mixMs(kit, 3000)), 1000);
    }
}

// At the default volume 8 every song sounds around -20 dBFS RMS (over windows of 50 ms that sound).
TEST(Mixer, TheDataFileSongsSitAroundMinusTwentyDecibelsAtTheDefaultVolume) {
    std::vector<std::vector<uint8_t>> songs = dataFileSongs();
    if (songs.empty()) GTEST_SKIP() << "no data files in this build";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        SoundBlaster kit;
        kit.setFmVolume(8, 8);
        kit.startSong(songs[i]);
        double power = 0.0;
        int windows = 0;
        std::vector<double> levels = loudnessPer10Ms(mixMs(kit, 4000));
        for (double level : levels) {
            if (level < 100) continue;
            power += level * level;
            ++windows;
        }
        ASSERT_GT(windows, 100);
        const double rmsDb = 20 * std::log10(std::sqrt(power / windows) / 32768.0);
        EXPECT_GT(rmsDb, -25.0);
        EXPECT_LT(rmsDb, -15.0);
    }
}

// The CMF player takes the bytes after a 0x80 note-off for the next delay, which would upset the
// song's time: the songs end their notes with a note-on of velocity 0 instead.
TEST(Mixer, TheDataFileSongsEndNotesWithoutNoteOffEvents) {
    std::vector<std::vector<uint8_t>> songs = dataFileSongs();
    if (songs.empty()) GTEST_SKIP() << "no data files in this build";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::vector<uint8_t>& song = songs[i];
        ASSERT_GT(song.size(), 10u);
        std::size_t at = song[8] | song[9] << 8;
        auto number = [&] {
            uint32_t value = 0;
            while (at < song.size()) {
                uint8_t byte = song[at++];
                value = value << 7 | (byte & 0x7F);
                if (!(byte & 0x80)) break;
            }
            return value;
        };
        uint8_t status = 0;
        uint32_t ticks = 0;
        int noteOffs = 0, silentNoteOns = 0;
        bool ended = false;
        while (at < song.size() && !ended) {
            ticks += number();
            if (at >= song.size()) break;
            if (song[at] & 0x80) status = song[at++];
            ASSERT_GE(status, 0x80) << "running status before any status at " << at;
            switch (status >> 4) {
            case 0x8: noteOffs += 1; at += 2; break;
            case 0x9: silentNoteOns += at + 1 < song.size() && song[at + 1] == 0; at += 2; break;
            case 0xA: case 0xB: case 0xE: at += 2; break;
            case 0xC: case 0xD: at += 1; break;
            default:
                if (status == 0xFF) {
                    uint8_t type = song[at++];
                    uint32_t length = number();
                    at += length;
                    ended = type == 0x2F;
                } else {
                    at += number();  // a system-exclusive message
                }
            }
        }
        EXPECT_EQ(noteOffs, 0);
        EXPECT_GT(silentNoteOns, 0);
        EXPECT_GT(ticks, 0u);
    }
}

}  // namespace
}  // namespace numora::testing

// The program's sound layer on the simulated machine: fades on the virtual clock, the voice clip
// cache, the word volume, the quieter song, the PC-speaker sequences and the cards without a mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "SimulatorFixture.h"
#include "SoundTestBlocks.h"
#include "platform/headless/HeadlessMachine.h"
#include "program/Program.h"
#include "shell/RunProgram.h"
#include "sound/Sound.h"

namespace numora::testing {
namespace {

// Offsets and sizes of the six songs in QIL1M.DAT, numbered from 1 by loadSong. Each size is the
// gap to the next offset: for example, 15323 - 5851 = 9472 for the second song.
constexpr uint32_t SongOffsets[] = {0, 5851, 15323, 23941, 29288, 52921};
constexpr uint16_t SongSizes[] = {5851, 9472, 8618, 5347, 23633, 14956};
// Positions in QIL1V.DAT of the effect and voice clips, and in QIL1W.DAT of the word clips, where
// writeSoundDataFiles puts its tone.
constexpr uint32_t EffectOffsets[] = {0, 3155, 10347};
constexpr uint32_t VoiceClipOffsets[] = {21860, 24969, 41322, 51729, 84002, 98635,
                                         98802, 101035, 129068, 141401, 155384};
constexpr uint32_t WordOffsets[] = {0, 8073, 14506, 20339, 26372, 31045, 37098,
                                    43731, 50614, 56797, 64980, 69591, 78924, 86857};
// Clip 9 has room for a hundred samples only.
constexpr uint32_t ShortClipOffset = 98635;
// Mix buffers hold two int16 values per frame, so a span of ms milliseconds takes 2 * FramesPerMs
// * ms values.
constexpr int FramesPerMs = HeadlessMachine::SampleRate / 1000;

// Overwrites bytes of a data file in place at the given offset. The file must already extend past
// offset plus the patch length.
void patchFile(const TempDirectory& dir, const std::string& name, uint32_t offset, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> file = dir.readFile(name);
    std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
    dir.writeFile(name, file);
}

// A steady tone of 50 samples a cycle at 10,000 samples a second: 200 Hz, a tenth of a second long.
std::vector<uint8_t> toneClip() { return VocBuilder().sound(156, sineSamples(1000, 50.0)).bytes(); }

// The thirteen data files with a song in every song slot and a tone in every clip and word slot.
void writeSoundDataFiles(const TempDirectory& dir) {
    // The fill lambda copies one block to every offset in a list and writes the file back once.
    writeBlankDataFiles(dir);
    auto fill = [&](const std::string& name, const auto& offsets, const std::vector<uint8_t>& block) {
        std::vector<uint8_t> file = dir.readFile(name);
        for (uint32_t offset : offsets) std::copy(block.begin(), block.end(), file.begin() + offset);
        dir.writeFile(name, file);
    };
    fill("QIL1M.DAT", SongOffsets, makeCmf({{0, 48, 60}}, 96));
    fill("QIL1W.DAT", WordOffsets, toneClip());
    std::vector<uint32_t> clips(std::begin(EffectOffsets), std::end(EffectOffsets));
    clips.insert(clips.end(), std::begin(VoiceClipOffsets), std::end(VoiceClipOffsets));
    // The short slot is taken out of the general fill, because the full tone would run 167 bytes
    // past it into the slot at 98802. That slot gets a 100-sample tone instead.
    std::erase(clips, ShortClipOffset);
    fill("QIL1V.DAT", clips, toneClip());
    fill("QIL1V.DAT", std::vector<uint32_t>{ShortClipOffset}, VocBuilder().sound(156, sineSamples(100, 50.0)).bytes());
}

// One logged event, with its time counted from the last mark().
struct Event {
    uint64_t ms;
    std::string text;
};

// A program on a simulated machine with the given card, its sound started as start-up does.
class SoundLayer : public ::testing::Test {
protected:
    // Builds a new machine and program on each call, so a test may call it again for a fresh
    // start. The data files are rewritten each time, so any patch has to come after the call.
    // songRecordings_ must be set before the call. The volumes are set before initSound so that
    // start-up uses them.
    void start(SoundKit::Card card, uint8_t musicVolume = 8, uint8_t voiceVolume = 8) {
        writeSoundDataFiles(dir_);
        SimulationOptions options;
        options.directory = dir_.path();
        options.card = card;
        options.echoConsole = false;
        options.songRecordings = songRecordings_;
        machine_ = std::make_unique<HeadlessMachine>(options);
        program_ = std::make_unique<Program>(*machine_, std::vector<std::string>{}, *machine_);
        program_->settings.musicVolume = musicVolume;
        program_->settings.voiceVolume = voiceVolume;
        initSound(*program_);
        loadEffectClips(*program_);
    }

    // The events logged from now on, with their times counted from now.
    void mark() {
        markedEvents_ = machine_->events().size();
        markedAt_ = machine_->now();
    }
    // Parses each "<ms> <text>" line logged since the mark and subtracts the marked time, so the
    // first event of a step that takes no time is at 0.
    std::vector<Event> eventsSinceMark() const {
        std::vector<Event> events;
        for (std::size_t i = markedEvents_; i < machine_->events().size(); ++i) {
            std::istringstream line(machine_->events()[i]);
            Event event;
            line >> event.ms;
            std::getline(line >> std::ws, event.text);
            event.ms -= markedAt_;
            events.push_back(event);
        }
        return events;
    }
    std::vector<std::string> eventTextsSinceMark() const {
        std::vector<std::string> texts;
        for (const Event& event : eventsSinceMark()) texts.push_back(event.text);
        return texts;
    }
    uint64_t elapsedSinceMark() const { return machine_->now() - markedAt_; }

    // The loudest sample of the next ms milliseconds the kit mixes, skipping the first few while a
    // volume change glides in.
    int loudestSample(unsigned ms) {
        auto& kit = static_cast<MixingSoundKit&>(machine_->soundKit());
        std::vector<int16_t> frames(2 * FramesPerMs * ms);
        kit.mix(frames);
        int loudest = 0;
        for (std::size_t i = 2 * FramesPerMs * 20; i < frames.size(); ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(frames[i])));
        return loudest;
    }

    TempDirectory dir_;
    std::optional<std::filesystem::path> songRecordings_;
    std::unique_ptr<HeadlessMachine> machine_;
    std::unique_ptr<Program> program_;
    std::size_t markedEvents_ = 0;
    uint64_t markedAt_ = 0;
};

// Loading a new song over a playing one fades it down one step every 80 ms, then stops it. At
// volume 8 the steps 8 through 0 fall at 0 to 640 ms, with music-stop at 720. At volume 1 they
// fall at 0 and 80, with the stop at 160. The AdLib card logs no volumes, yet the stop still comes
// at 720 ms.
TEST_F(SoundLayer, LoadSongFadesOutAPlayingSongInStepsOf80Ms) {
    struct Case {
        SoundKit::Card card;
        uint8_t musicVolume;
        bool volumesLogged;
    };
    for (Case c : {Case{SoundKit::Card::SoundBlaster, 8, true}, Case{SoundKit::Card::SoundBlaster, 1, true},
                   Case{SoundKit::Card::AdLib, 8, false}}) {
        SCOPED_TRACE(c.musicVolume);
        start(c.card, c.musicVolume, 5);
        loadSong(*program_, 1);
        startSong(*program_);
        mark();
        loadSong(*program_, 3);
        std::vector<Event> events = eventsSinceMark();
        std::vector<Event> expected{{0, "song-load 3"}};
        for (int volume = c.musicVolume; volume >= 0 && c.volumesLogged; --volume)
            expected.push_back({80u * (c.musicVolume - volume), "volumes " + std::to_string(volume) + " 5"});
        expected.push_back({80u * (c.musicVolume + 1), "music-stop"});
        ASSERT_EQ(events.size(), expected.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].text, expected[i].text);
            EXPECT_EQ(events[i].ms, expected[i].ms) << events[i].text;
        }
        EXPECT_EQ(program_->settings.currentSong, 3);
    }
}

// In each case nothing is audible when the new song loads: nothing has played yet, the music was
// stopped, the music volume is 0, or there is no card. The load and the stop then both happen with
// no simulated time passing.
TEST_F(SoundLayer, LoadSongTakesNoTimeWhenNothingPlays) {
    struct Case {
        const char* what;
        SoundKit::Card card;
        uint8_t musicVolume;
        bool playFirst;
        bool stopFirst;
    };
    for (Case c : {Case{"at start-up", SoundKit::Card::SoundBlaster, 8, false, false},
                   Case{"after stopMusic", SoundKit::Card::SoundBlaster, 8, true, true},
                   Case{"at music volume 0", SoundKit::Card::SoundBlaster, 0, true, false},
                   Case{"without a card", SoundKit::Card::None, 15, true, false}}) {
        SCOPED_TRACE(c.what);
        start(c.card, c.musicVolume, 5);
        if (c.playFirst) {
            loadSong(*program_, 1);
            startSong(*program_);
        }
        if (c.stopFirst) stopMusic(*program_);
        mark();
        loadSong(*program_, 3);
        EXPECT_EQ(eventTextsSinceMark(), (std::vector<std::string>{"song-load 3", "music-stop"}));
        EXPECT_EQ(elapsedSinceMark(), 0u);
        EXPECT_EQ(program_->settings.currentSong, 3);
    }
}

// Starting a song stops the music and starts the song at once, then raises the volume one step
// every 40 ms. For song 1 at 8, steps 0 to 7 fall at 0 to 280 ms and 8 follows at 320. Song 5 at
// 10 ends at 7, three steps quieter. At 4 there is no final step, but the call still takes 160 ms.
TEST_F(SoundLayer, StartSongFadesInAndEndsAtItsFinalVolume) {
    struct Case {
        uint8_t song;
        uint8_t musicVolume;
        std::vector<int> fadeIn;  // volumes set 40 ms apart after the song starts
        int finalVolume;          // -1: no final setting
    };
    const std::vector<Case> cases{
        {1, 8, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {6, 8, {}, 8},                            // the menu song starts at full volume at once
        {5, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 7},  // three steps quieter than the setting
        {5, 4, {0, 1, 2, 3}, -1},                // no room to be quieter: the fade-in's last step stays
        {5, 5, {0, 1, 2, 3, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.song) + " at " + std::to_string(c.musicVolume));
        start(SoundKit::Card::SoundBlaster, c.musicVolume, 6);
        loadSong(*program_, c.song);
        mark();
        startSong(*program_);
        std::vector<Event> events = eventsSinceMark();
        std::vector<Event> expected{{0, "music-stop"}, {0, "song-start"}};
        uint64_t at = 0;
        for (int volume : c.fadeIn) {
            expected.push_back({at, "volumes " + std::to_string(volume) + " 6"});
            at += 40;
        }
        if (c.finalVolume >= 0) expected.push_back({at, "volumes " + std::to_string(c.finalVolume) + " 6"});
        ASSERT_EQ(events.size(), expected.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].text, expected[i].text);
            EXPECT_EQ(events[i].ms, expected[i].ms) << events[i].text;
        }
        EXPECT_EQ(elapsedSinceMark(), at);
    }
}

// At music volume 0, starting only sets the volumes, and the song never starts. Next, the four
// bytes at the start of song 2's block are replaced: no song-start is logged, and the mix stays
// silent.
TEST_F(SoundLayer, NoSongPlaysAtVolumeZeroOrFromABlockWithoutTheSignature) {
    start(SoundKit::Card::SoundBlaster, 0);
    loadSong(*program_, 2);
    mark();
    startSong(*program_);
    EXPECT_EQ(eventTextsSinceMark(), std::vector<std::string>{"volumes 0 8"});

    start(SoundKit::Card::SoundBlaster, 8);
    patchFile(dir_, "QIL1M.DAT", SongOffsets[1], {'M', 'T', 'h', 'd'});
    loadSong(*program_, 2);
    mark();
    startSong(*program_);
    std::vector<std::string> texts = eventTextsSinceMark();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "song-start"), 0);
    EXPECT_EQ(loudestSample(100), 0);
}

// The kit is told the six songs of QIL1M.DAT as they are played, so that it drops only recordings kept
// of other songs (here an older file's first song, a byte shorter).
TEST_F(SoundLayer, StartingKeepsTheRecordingsOfTheDataFilesSongsOnly) {
    writeSoundDataFiles(dir_);
    songRecordings_ = dir_.path() / "songs";
    std::filesystem::create_directory(*songRecordings_);
    const SongStore store(songRecordings_);
    const std::vector<uint8_t> songs = dir_.readFile("QIL1M.DAT");
    auto recordingOf = [&](uint32_t offset, uint32_t size) {
        const std::filesystem::path path =
            store.pathOf(std::span(songs).subspan(offset, size), HeadlessMachine::SampleRate);
        dir_.writeFile(std::filesystem::relative(path, dir_.path()).string(), "x");
        return path;
    };
    std::vector<std::filesystem::path> current;
    for (std::size_t song = 0; song < std::size(SongOffsets); ++song)
        current.push_back(recordingOf(SongOffsets[song], SongSizes[song]));
    const std::filesystem::path older = recordingOf(SongOffsets[0], SongSizes[0] - 1);

    start(SoundKit::Card::SoundBlaster);
    for (const std::filesystem::path& path : current) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_FALSE(std::filesystem::exists(older));
}

// A clip is read only when it differs from the clip already in the voice buffer. The sequence 7,
// 7, 8, 7, 1, 7 reads 7, 8 and 7 again. Effect 1 adds no clip read and leaves 7 as the current
// clip, so the last 7 needs no read either.
TEST_F(SoundLayer, VoiceBufferHoldsOneClip) {
    start(SoundKit::Card::SoundBlaster);
    mark();
    for (uint8_t effect : {7, 7, 8, 7, 1, 7}) playEffect(*program_, effect);
    std::vector<std::string> reads;
    for (const std::string& text : eventTextsSinceMark())
        if (text.starts_with("clip ")) reads.push_back(text);
    EXPECT_EQ(reads, (std::vector<std::string>{"clip 7", "clip 8", "clip 7"}));
    EXPECT_EQ(program_->sound.currentVoiceClip, 7);
}

// Effects 0, 15 and 200 and words 0 and 15 are all out of range: nothing plays, and the current
// voice clip stays 0.
TEST_F(SoundLayer, EffectsBeyondTheTablesPlayNothing) {
    start(SoundKit::Card::SoundBlaster);
    mark();
    for (uint8_t effect : {0, 15, 200}) playEffect(*program_, effect);
    playWordClip(*program_, 0);
    playWordClip(*program_, 15);
    EXPECT_FALSE(isVoicePlaying(*program_));
    EXPECT_EQ(program_->sound.currentVoiceClip, 0);
}

// playEffect returns with no simulated time passing while the clip plays on. The 1000-sample tone
// at 10,000 samples a second still plays at 90 ms and has ended by 110 ms. stopVoice ends a clip
// at once.
TEST_F(SoundLayer, DigitisedClipPlaysInTheBackgroundUntilItEnds) {
    start(SoundKit::Card::SoundBlaster);
    mark();
    playEffect(*program_, 4);
    EXPECT_EQ(elapsedSinceMark(), 0u);
    EXPECT_TRUE(isVoicePlaying(*program_));
    machine_->advance(90);
    EXPECT_TRUE(isVoicePlaying(*program_));
    machine_->advance(20);  // the clip lasts 100 ms
    EXPECT_FALSE(isVoicePlaying(*program_));

    playEffect(*program_, 2);
    stopVoice(*program_);
    EXPECT_FALSE(isVoicePlaying(*program_));
}

// A word plays at the voice volume plus five, capped at 15, so 12 and 10 give 15, 3 gives 8 and 1
// gives 6. The expected peak is the peak at 15 scaled by the mixer gain of the word volume over
// that of 15. The tolerance is 2% of that peak plus 2.
TEST_F(SoundLayer, WordsPlayFiveStepsLouderUpToTheTop) {
    start(SoundKit::Card::SoundBlaster, 8, 15);
    playEffect(*program_, 1);
    int atFifteen = loudestSample(60);
    ASSERT_GT(atFifteen, 1000);

    struct Case {
        uint8_t voiceVolume;
        uint8_t wordVolume;
    };
    for (Case c : {Case{12, 15}, Case{3, 8}, Case{10, 15}, Case{1, 6}}) {
        SCOPED_TRACE(c.voiceVolume);
        program_->settings.voiceVolume = c.voiceVolume;
        playWordClip(*program_, 12);
        double expected = atFifteen * mixerGain(c.wordVolume) / mixerGain(15);
        EXPECT_NEAR(loudestSample(60), expected, 0.02 * atFifteen + 2);
        // The next effect plays at the setting again.
        playEffect(*program_, 1);
        EXPECT_NEAR(loudestSample(60), atFifteen * mixerGain(c.voiceVolume) / mixerGain(15), 0.02 * atFifteen + 2);
    }
}

// At voice volume 0 a word plays nothing. Once the volume is raised but QIL1W.DAT is removed, the
// word still plays nothing, and neither attempt logs any event.
TEST_F(SoundLayer, WordsNeedASoundBlasterAVoiceVolumeAndTheirFile) {
    start(SoundKit::Card::SoundBlaster, 8, 0);
    mark();
    playWordClip(*program_, 3);
    program_->settings.voiceVolume = 8;
    std::filesystem::remove(dir_.path() / "QIL1W.DAT");
    playWordClip(*program_, 3);
    EXPECT_TRUE(eventsSinceMark().empty());
    EXPECT_FALSE(isVoicePlaying(*program_));
}

// Each pair in a sequence is a logged speaker tone and its length in milliseconds. Each tone is
// logged when the one before it ends: for effect 2 the tones fall at 0, 35 and 70 ms, and the call
// takes 170 ms. Effects 5 and 7 log only their "effect" line. The sequences are the same without a
// card and with an AdLib card.
TEST_F(SoundLayer, WithoutASoundBlasterEffectsAreSpeakerTones) {
    const std::vector<std::pair<uint8_t, std::vector<std::string>>> sequences{
        {1, {"800 35", "1000 35", "1200 35"}},
        {2, {"200 35", "100 35", "50 100"}},
        {3, {"500 35", "0 10", "50 35", "0 10", "300 35"}},
        {10, {"500 35", "0 10", "50 35", "0 10", "300 35"}},
        {4, {"20 35", "50 50", "80 50"}},
        {9, {"240 10", "280 10", "320 10", "360 10", "400 10", "440 10", "480 10", "520 10"}},
        {11, {"100 10", "200 10", "300 10", "400 10", "500 10", "600 10", "700 10", "800 10", "900 10",
              "1000 10", "1100 10", "1200 10", "1200 30", "600 30", "1200 30", "600 30", "1200 30", "600 30"}},
        {5, {}},
        {7, {}},
    };
    for (SoundKit::Card card : {SoundKit::Card::None, SoundKit::Card::AdLib}) {
        start(card);
        for (const auto& [effect, tones] : sequences) {
            SCOPED_TRACE(effect);
            mark();
            playEffect(*program_, effect);
            std::vector<Event> events = eventsSinceMark();
            ASSERT_EQ(events.size(), tones.size() + 1);
            EXPECT_EQ(events[0].text, "effect " + std::to_string(effect));
            uint64_t at = 0;
            for (std::size_t i = 0; i < tones.size(); ++i) {
                EXPECT_EQ(events[i + 1].text, "speaker " + tones[i]);
                EXPECT_EQ(events[i + 1].ms, at);
                // Adds the length after the space, so the next expected time is the sum of the
                // lengths before it.
                at += std::stoul(tones[i].substr(tones[i].find(' ') + 1));
            }
            // The tones block the program while they sound.
            EXPECT_EQ(elapsedSinceMark(), at);
            EXPECT_FALSE(isVoicePlaying(*program_));
        }
        // At voice volume 0 an effect logs only its own line and sounds no tones.
        program_->settings.voiceVolume = 0;
        mark();
        playEffect(*program_, 1);
        EXPECT_EQ(eventTextsSinceMark(), std::vector<std::string>{"effect 1"});
        EXPECT_EQ(elapsedSinceMark(), 0u);
    }
}

// Over 100 ms the test counts rises through zero, taking every second value so that only one
// channel is read. About 100 rises means the 1000 tone is heard at 1000 Hz. After speakerOff the
// mix is silent.
TEST_F(SoundLayer, SpeakerTonesReachTheMix) {
    start(SoundKit::Card::None);
    auto& kit = static_cast<MixingSoundKit&>(machine_->soundKit());
    kit.speakerOn(1000);
    std::vector<int16_t> frames(2 * FramesPerMs * 100);
    kit.mix(frames);
    int rises = 0;
    for (std::size_t i = 2; i < frames.size(); i += 2) rises += frames[i - 2] < 0 && frames[i] >= 0;
    EXPECT_NEAR(rises, 100, 1);
    kit.speakerOff();
    EXPECT_EQ(loudestSample(40), 0);
}

// On an AdLib card, neither the song nor the effect logs any volume change, yet the song starts
// once and can be heard.
TEST_F(SoundLayer, AnAdLibCardPlaysSongsWithoutEverChangingAVolume) {
    start(SoundKit::Card::AdLib);
    mark();
    loadSong(*program_, 1);
    startSong(*program_);
    playEffect(*program_, 1);
    std::vector<std::string> texts = eventTextsSinceMark();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("volumes"); }),
              0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "song-start"), 1);
    EXPECT_GT(loudestSample(200), 1000);
}

// Parameter "0" lowers any card to none, and "1" lowers a Sound Blaster to AdLib. "1" with no card
// stays none, so the parameter never raises the card, and "X" leaves the card alone.
TEST_F(SoundLayer, TheCommandLineLowersTheCard) {
    struct Case {
        SoundKit::Card found;
        std::string parameter;
        SoundCardKind expected;
    };
    for (const Case& c : {Case{SoundKit::Card::SoundBlaster, "0", SoundCardKind::None},
                          Case{SoundKit::Card::SoundBlaster, "1", SoundCardKind::AdLib},
                          Case{SoundKit::Card::AdLib, "0", SoundCardKind::None},
                          Case{SoundKit::Card::None, "1", SoundCardKind::None},
                          Case{SoundKit::Card::SoundBlaster, "X", SoundCardKind::SoundBlaster}}) {
        SCOPED_TRACE(c.parameter);
        start(c.found);
        program_->arguments = {c.parameter};
        applyCommandLine(*program_);
        EXPECT_EQ(program_->sound.soundCard, c.expected);
    }
}

TEST_F(SoundLayer, ASoundBlasterTakenForAnAdLibCardStillPlaysItsSongs) {
    // As at start-up: the song change fades the mixer out before the command line lowers the card.
    start(SoundKit::Card::SoundBlaster);
    // The song fade runs while the card is still a Sound Blaster. After "1" lowers the card, the
    // song started next must still be heard.
    loadSong(*program_, MenuSong);
    program_->arguments = {"1"};
    applyCommandLine(*program_);
    startSong(*program_);
    EXPECT_GT(loudestSample(200), 1000);
}

// Shutdown logs both volumes as 0, silences the mix and stops the voice. Free memory then grows by
// exactly the music, voice and word clip buffers.
TEST_F(SoundLayer, ShutdownSilencesEverythingAndFreesTheBuffers) {
    start(SoundKit::Card::SoundBlaster);
    loadSong(*program_, 1);
    startSong(*program_);
    playEffect(*program_, 5);
    uint32_t freeBefore = program_->memory.freeBytes();
    mark();
    shutdownSound(*program_);
    EXPECT_EQ(eventTextsSinceMark(), std::vector<std::string>{"volumes 0 0"});
    EXPECT_EQ(loudestSample(100), 0);
    EXPECT_FALSE(isVoicePlaying(*program_));
    EXPECT_EQ(program_->memory.freeBytes(), freeBefore + MusicBufferSize + VoiceBufferSize + WordClipBufferSize);
}

// A whole run with the X switch for 3000 ms of simulated time, recorded to a WAV file. The test
// skips the 44-byte header and reads the rest as little-endian 16-bit values. The file must be
// longer than 44 + 4 * 48000 bytes, and some value above 100 shows sound was written.
TEST(SoundSimulation, TheWavFileHoldsWhatTheKitMixed) {
    TempDirectory dir;
    writeSoundDataFiles(dir);
    writeSettings(dir);
    SimulationOptions options;
    options.wavFile = dir.path() / "run.wav";
    SimulationRun run = simulate(dir, "", {"X"}, 3000, options);
    EXPECT_TRUE(hasEvent(run, "song-start"));
    std::vector<uint8_t> wav = dir.readFile("run.wav");
    ASSERT_GT(wav.size(), 44u + 4 * 48000);
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<int16_t>(wav[i] | wav[i + 1] << 8))));
    EXPECT_GT(loudest, 100);
}

}  // namespace
}  // namespace numora::testing

#pragma once
// The sound kit both machines share: FM songs, digitised clips and PC-speaker tones mixed into one
// stream of 16-bit stereo frames. The real machine pulls the stream from its audio callback, the
// simulator as its virtual clock advances.
//
// The program's thread only posts commands; the mixing side takes them at its next call and owns
// everything that plays. On the real machine each command is placed in the next mixed buffer at the
// moment it was posted, so tones of a few milliseconds keep their lengths whatever the buffer size.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/Platform.h"
#include "platform/soundkit/CmfSong.h"
#include "platform/soundkit/SongStore.h"
#include "platform/soundkit/VoiceClip.h"

namespace numora {

// Mixer volume 0..15 as a gain on a perceptual curve: 0 is silent, 15 is unity.
float mixerGain(uint8_t volume);

class MixingSoundKit : public SoundKit {
public:
    enum class CommandTiming {
        AtNextMix,     // a command takes effect where the next mix begins (the simulator)
        AsPostedLate,  // a command takes effect one mix period after it was posted (an audio device)
    };
    // songs: where whole song recordings are kept between runs (none by default).
    MixingSoundKit(Card card, unsigned sampleRate, CommandTiming timing = CommandTiming::AtNextMix,
                   SongStore songs = SongStore());
    ~MixingSoundKit() override;

    Card detect() override;
    void setFmVolume(uint8_t left, uint8_t right) override;
    void setVoiceVolume(uint8_t left, uint8_t right) override;
    void setSongRepeat(bool repeat) override;
    void songsInUse(std::span<const std::span<const uint8_t>> songs) override;
    void startSong(std::span<const uint8_t> cmf) override;
    void stopSong() override;
    void startClip(std::span<const uint8_t> voc) override;
    void startSpeech(std::span<const uint8_t> voc, Speech kind) override;
    void stopClip() override;
    bool isClipPlaying() override;
    void speakerOn(unsigned hz) override;
    void speakerOff() override;
    void shutdown() override;

    unsigned sampleRate() const { return sampleRate_; }
    // Nothing is heard and nothing waits to start: every mix would be silence until the program
    // starts something or turns the music up, so an audio device may rest meanwhile. A song may play
    // on at music volume 0 (the pause box) once it is recorded whole: the device hands the time it
    // rested to passUnheard.
    bool quiet();
    // The frames that went by while the device rested: a song playing unheard moves on by them, as
    // it would have been mixed. Only while nothing mixes.
    void passUnheard(std::size_t frames);
    // A song that plays alone: recorded whole, at a steady volume, nothing else sounding or waiting to
    // start and nothing to limit. Another player may then play it (a page through the browser's own
    // audio) while nothing mixes; songReturns takes it back.
    struct SongAlone {
        std::shared_ptr<SongRecording> recording;
        std::size_t position = 0;  // the next frame to play
        bool repeat = false;
        float left = 0.0f, right = 0.0f;  // the gains on the recording's samples taken as -1..1
        unsigned sampleRate = 0;  // the recording's
    };
    // Only while nothing mixes.
    std::optional<SongAlone> songAlone();
    // The song that other player played comes back: it moves on by the frames that player played and
    // rises from silence as the music's volume glides, while that player's copy falls the same way.
    void songReturns(std::size_t framesPlayed);
    // Mixes the next frames (left, right interleaved) of everything that plays.
    void mix(std::span<int16_t> interleavedStereo);
    // Lets frames pass without producing them: clips move on and end, songs stand still. For a
    // simulation that keeps no sound.
    void advance(std::size_t frames);

private:
    using Clock = std::chrono::steady_clock;
    struct Command {
        enum class Kind { FmVolume, VoiceVolume, SongRepeat, StartSong, StopSong, StartClip, StopClip, Speaker, StopAll };
        explicit Command(Kind kind, uint8_t left = 0, uint8_t right = 0, unsigned value = 0)
            : kind(kind), left(left), right(right), value(value) {}
        Kind kind;
        uint8_t left;
        uint8_t right;
        unsigned value;  // SongRepeat: 1 to repeat; Speaker: the frequency, 0 for silence
        float duck = 1.0f;  // StartClip: the music's gain under it, below 1 for speech
        std::unique_ptr<CmfSong> song;
        std::unique_ptr<VoiceClip> clip;
        std::unique_ptr<VoiceClip> faded;  // a clip whose cut ramp is over, handed back to be freed
        Clock::time_point postedAt{};
    };
    struct Gain {
        float left = 1.0f;
        float right = 1.0f;
    };

    void post(Command command);
    // The recording of the song, kept from an earlier start or run, or new.
    std::shared_ptr<SongRecording> recordingOf(std::span<const uint8_t> cmf);
    // The recordings synthesised whole since the last call go into the song store.
    void storeCompleteRecordings();
    // The commands posted since the last call, with their frame offsets in offsets_.
    std::vector<Command> takeCommands(std::size_t frames);
    void apply(Command& command);
    // duck: the music's gain under the clip, 1 for a clip that is no speech.
    void postClip(std::span<const uint8_t> voc, float duck);
    // The playing clip gives way to command's: it goes on under a falling ramp.
    void cutClip(Command& command);
    // Crossfades from the clip being cut to what mono holds of the clip that cut it.
    void renderCut(float* mono, std::size_t frames);
    // The music's gain under speech for the next frames, of which the first `speaking` hold speech.
    void duckMusic(std::size_t frames, std::size_t speaking);
    // The next frames, with the commands taken in their places; with stereo null nothing is produced.
    void run(float* stereo, std::size_t frames);
    void render(float* stereo, std::size_t frames);
    void renderSpeaker(float* stereo, std::size_t frames);
    void limit(std::span<float> interleavedStereo);

    const Card card_;
    const unsigned sampleRate_;
    const CommandTiming timing_;
    const SongStore songStore_;

    // Shared with the program's thread, under the mutex.
    std::mutex mutex_;
    std::vector<Command> pending_;
    std::vector<Command> retired_;  // holding the songs and clips replaced, freed on the program's side
    bool clipActive_ = false;
    bool sounding_ = false;  // the last mix ended with something to be heard, or a song still being recorded
    Clock::time_point lastMixAt_{};

    // The program's side: the recordings of the last songs started, newest first; two, for the menu's
    // song and the song of the area the child goes to and comes back from. Only the mixing side
    // renders them; this side compares the blocks they were made from.
    static constexpr std::size_t RecordingsKept = 2;
    struct RecordedSong {
        std::vector<uint8_t> cmf;
        std::shared_ptr<SongRecording> recording;
        bool stored = false;  // it came from the song store, or has gone into it
    };
    std::vector<RecordedSong> recordedSongs_;

    // The mixing side's own state.
    std::unique_ptr<CmfSong> song_;
    bool songRepeat_ = false;
    std::unique_ptr<VoiceClip> clip_;
    bool clipIsSpeech_ = false;
    float speechDuckGain_ = 1.0f;  // the music's gain under the last clip of speech
    std::unique_ptr<VoiceClip> cutClip_;
    std::size_t cutFramesLeft_ = 0;
    Gain fmTarget_, voiceTarget_, fm_, voice_;
    std::vector<float> duck_;  // the music's gain under speech, one per frame of the current render
    float duckLevel_ = 1.0f;
    std::size_t duckHoldLeft_ = 0;
    unsigned speakerHz_ = 0;
    double speakerPhase_ = 0.0;
    float limiterGain_ = 1.0f;
    std::vector<std::size_t> offsets_;
    std::vector<float> mixBuffer_;
    std::vector<int16_t> fmFrames_;
    std::vector<float> scratch_;
    std::vector<float> cutScratch_;
    // The loudest sample of the last recording looked at by songAlone, which it was.
    std::weak_ptr<SongRecording> peakOf_;
    int peak_ = 0;
};

}  // namespace numora

#include "platform/soundkit/MixingSoundKit.h"

#include <algorithm>
#include <cmath>

#include "platform/soundkit/VocDecoder.h"

namespace numora {

namespace {

// Gain grows as the volume to this power: about a decibel a step near the top, so the default 8 sits
// 7 dB under 15 and the top volumes keep room for a song and a clip together; steeper near the bottom.
constexpr float VolumeCurvePower = 1.3f;
// Levels of the three sources at full volume: at 8 the songs sound around -20 dBFS RMS, and the
// clips as loud.
constexpr float FmLevel = 5.0f / 32768.0f;  // the emulated chip sings well below full scale
constexpr float VoiceLevel = 1.2f;
constexpr float SpeakerLevel = 0.2f;
// Where the mix would pass the ceiling it is turned down at once and comes back over the release
// time, so the loudest moments at the top volumes are squeezed instead of clipped.
constexpr float LimiterCeiling = 0.89f;  // -1 dBFS
constexpr double LimiterReleaseSeconds = 0.15;
// A volume change glides over a few milliseconds, so the fades' steps do not click.
constexpr double GainGlideSeconds = 0.005;
// A clip cut short by another, or stopped, falls to silence over this time instead of at once, and
// the clip that cuts it rises over the same time: a crossfade that never sums above either clip.
constexpr double ClipCutSeconds = 0.004;
// Under speech the music drops by about 10 dB within a few tens of milliseconds; it holds there
// through the short gaps between the words of a sum and then rises back over a quarter second.
constexpr float SpeechDuckGain = 0.316f;
// Under a sentence of the spoken help it drops by 40 dB, all but paused: at the default volumes the
// voice then stands about 30 dB over the loudest song, where a recogniser hears as many of its words
// as alone (bench/speech.sh), and the song goes on underneath instead of starting again.
constexpr float SentenceDuckGain = 0.01f;
constexpr double DuckFallSeconds = 0.03;
constexpr double DuckHoldSeconds = 0.2;
constexpr double DuckRiseSeconds = 0.25;

// A gain gliding to its target stops there once it is this close, so a steady mix takes the short way.
constexpr float GlideSnap = 1e-6f;
// The music back from under speech, and the mix back from under the limiter, are at full gain once
// this close (-0.0009 dB).
constexpr float ReleasedSnap = 1e-4f;

float glideTowards(float gain, float target, float glide) {
    const float next = gain + (target - gain) * glide;
    // Close to the target a step is lost in the float's rounding: the gain arrives there instead.
    return std::abs(target - next) < GlideSnap || next == gain ? target : next;
}

// A mixed sample rounded half away from zero, as std::lround does, without its library call: the
// sum in double is exact for every float of the 16-bit range.
int16_t toSample(float mixed) {
    const double scaled = static_cast<double>(std::clamp(mixed, -1.0f, 1.0f)) * 32767.0;
    return static_cast<int16_t>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
}

// The step a band-limited square wave takes at each edge, spread over the samples around it.
double polyBlep(double phase, double increment) {
    if (phase < increment) {
        double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float mixerGain(uint8_t volume) {
    float share = static_cast<float>(std::min(volume, SoundKit::LoudestVolume)) / SoundKit::LoudestVolume;
    return std::pow(share, VolumeCurvePower);
}

MixingSoundKit::MixingSoundKit(Card card, unsigned sampleRate, CommandTiming timing, SongStore songs)
    : card_(card), sampleRate_(sampleRate), timing_(timing), songStore_(std::move(songs)) {}

MixingSoundKit::~MixingSoundKit() { storeCompleteRecordings(); }

SoundKit::Card MixingSoundKit::detect() { return card_; }

void MixingSoundKit::post(Command command) {
    command.postedAt = Clock::now();
    std::vector<Command> retired;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(command));
    retired.swap(retired_);
}

void MixingSoundKit::storeCompleteRecordings() {
    for (RecordedSong& song : recordedSongs_) {
        if (song.stored || !song.recording->complete()) continue;
        songStore_.keep(song.cmf, sampleRate_, *song.recording);
        song.stored = true;
    }
}

std::shared_ptr<SongRecording> MixingSoundKit::recordingOf(std::span<const uint8_t> cmf) {
    storeCompleteRecordings();
    // Plain algorithms, not std::ranges: the web build's standard library (emscripten 3.1.6) lacks them.
    auto kept = std::find_if(recordedSongs_.begin(), recordedSongs_.end(), [&](const RecordedSong& song) {
        return std::equal(song.cmf.begin(), song.cmf.end(), cmf.begin(), cmf.end());
    });
    if (kept != recordedSongs_.end()) {
        std::rotate(recordedSongs_.begin(), kept, kept + 1);
        return recordedSongs_.front().recording;
    }
    std::shared_ptr<SongRecording> recording = songStore_.find(cmf, sampleRate_);
    const bool stored = recording != nullptr;
    if (!stored) recording = SongRecording::load(cmf, sampleRate_);
    if (!recording) return nullptr;
    recordedSongs_.insert(recordedSongs_.begin(), {{cmf.begin(), cmf.end()}, recording, stored});
    if (recordedSongs_.size() > RecordingsKept) recordedSongs_.pop_back();
    return recording;
}

bool MixingSoundKit::quiet() {
    std::lock_guard lock(mutex_);
    return pending_.empty() && !sounding_;
}

void MixingSoundKit::setFmVolume(uint8_t left, uint8_t right) {
    post(Command(Command::Kind::FmVolume, left, right));
}

void MixingSoundKit::setVoiceVolume(uint8_t left, uint8_t right) {
    post(Command(Command::Kind::VoiceVolume, left, right));
}

void MixingSoundKit::setSongRepeat(bool repeat) {
    post(Command(Command::Kind::SongRepeat, 0, 0, repeat ? 1u : 0u));
}

void MixingSoundKit::songsInUse(std::span<const std::span<const uint8_t>> songs) {
    songStore_.removeStale(songs, sampleRate_);
}

void MixingSoundKit::startSong(std::span<const uint8_t> cmf) {
    Command command(Command::Kind::StartSong);
    if (std::shared_ptr<SongRecording> recording = recordingOf(cmf)) command.song = std::make_unique<CmfSong>(recording);
    post(std::move(command));
}

void MixingSoundKit::stopSong() { post(Command(Command::Kind::StopSong)); }

void MixingSoundKit::postClip(std::span<const uint8_t> voc, float duck) {
    Command command(Command::Kind::StartClip, 0, 0, 0);
    command.duck = duck;
    command.clip = std::make_unique<VoiceClip>(std::make_shared<const DecodedClip>(decodeVoc(voc, sampleRate_)));
    post(std::move(command));
}

void MixingSoundKit::startClip(std::span<const uint8_t> voc) { postClip(voc, 1.0f); }

void MixingSoundKit::startSpeech(std::span<const uint8_t> voc, Speech kind) {
    postClip(voc, kind == Speech::Sentence ? SentenceDuckGain : SpeechDuckGain);
}

void MixingSoundKit::stopClip() { post(Command(Command::Kind::StopClip)); }

bool MixingSoundKit::isClipPlaying() {
    std::lock_guard lock(mutex_);
    for (auto command = pending_.rbegin(); command != pending_.rend(); ++command) {
        if (command->kind == Command::Kind::StartClip) return !command->clip->finished();
        if (command->kind == Command::Kind::StopClip || command->kind == Command::Kind::StopAll) return false;
    }
    return clipActive_;
}

void MixingSoundKit::speakerOn(unsigned hz) { post(Command(Command::Kind::Speaker, 0, 0, hz)); }

void MixingSoundKit::speakerOff() { post(Command(Command::Kind::Speaker)); }

void MixingSoundKit::shutdown() {
    post(Command(Command::Kind::StopAll));
    storeCompleteRecordings();
}

std::vector<MixingSoundKit::Command> MixingSoundKit::takeCommands(std::size_t frames) {
    std::vector<Command> commands;
    std::lock_guard lock(mutex_);
    Clock::time_point now = Clock::now();
    commands.swap(pending_);
    offsets_.clear();
    for (const Command& command : commands) {
        std::size_t offset = 0;
        if (timing_ == CommandTiming::AsPostedLate && lastMixAt_ != Clock::time_point{} && frames > 0) {
            double seconds = std::chrono::duration<double>(command.postedAt - lastMixAt_).count();
            offset = static_cast<std::size_t>(std::clamp(seconds * sampleRate_, 0.0, frames - 1.0));
        }
        offsets_.push_back(offset);
        if (command.kind == Command::Kind::StartClip) clipActive_ = !command.clip->finished();
        if (command.kind == Command::Kind::StopClip || command.kind == Command::Kind::StopAll) clipActive_ = false;
    }
    lastMixAt_ = now;
    return commands;
}

// What a command replaces stays in it, to be freed on the program's side.
void MixingSoundKit::apply(Command& command) {
    switch (command.kind) {
    case Command::Kind::FmVolume: fmTarget_ = {mixerGain(command.left), mixerGain(command.right)}; break;
    case Command::Kind::VoiceVolume: voiceTarget_ = {mixerGain(command.left), mixerGain(command.right)}; break;
    case Command::Kind::SongRepeat: songRepeat_ = command.value != 0; break;
    case Command::Kind::StartSong:
    case Command::Kind::StopSong: song_.swap(command.song); break;
    case Command::Kind::StartClip:
    case Command::Kind::StopClip: cutClip(command); break;
    case Command::Kind::Speaker: speakerHz_ = command.value; break;
    case Command::Kind::StopAll:
        song_.swap(command.song);
        clip_.swap(command.clip);
        command.faded = std::move(cutClip_);
        cutFramesLeft_ = 0;
        speakerHz_ = 0;
        break;
    }
}

void MixingSoundKit::cutClip(Command& command) {
    clipIsSpeech_ = command.kind == Command::Kind::StartClip && command.duck < 1.0f;
    if (clipIsSpeech_) speechDuckGain_ = command.duck;
    clip_.swap(command.clip);
    command.faded = std::move(cutClip_);
    cutFramesLeft_ = 0;
    if (command.clip && !command.clip->finished()) {
        cutClip_ = std::move(command.clip);
        cutFramesLeft_ = std::max<std::size_t>(1, static_cast<std::size_t>(ClipCutSeconds * sampleRate_));
    }
}

void MixingSoundKit::renderCut(float* mono, std::size_t frames) {
    std::size_t count = std::min(frames, cutFramesLeft_);
    if (count == 0) return;
    if (!mono) {
        cutClip_->play(nullptr, count);
    } else {
        cutScratch_.assign(count, 0.0f);
        cutClip_->play(cutScratch_.data(), count);
        auto rampFrames = static_cast<float>(ClipCutSeconds * sampleRate_);
        for (std::size_t i = 0; i < count; ++i) {
            float falling = static_cast<float>(cutFramesLeft_ - i) / rampFrames;
            mono[i] = mono[i] * (1.0f - falling) + cutScratch_[i] * falling;
        }
    }
    cutFramesLeft_ -= count;
}

void MixingSoundKit::duckMusic(std::size_t frames, std::size_t speaking) {
    auto fall = static_cast<float>(1.0 - std::exp(-1.0 / (DuckFallSeconds * sampleRate_)));
    auto rise = static_cast<float>(1.0 - std::exp(-1.0 / (DuckRiseSeconds * sampleRate_)));
    auto holdFrames = static_cast<std::size_t>(DuckHoldSeconds * sampleRate_);
    duck_.resize(frames);
    if (speaking == 0 && duckHoldLeft_ == 0 && duckLevel_ == 1.0f) {
        std::fill(duck_.begin(), duck_.end(), 1.0f);
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        if (i < speaking) duckHoldLeft_ = holdFrames;
        else if (duckHoldLeft_ > 0) --duckHoldLeft_;
        float target = duckHoldLeft_ > 0 ? speechDuckGain_ : 1.0f;
        const float next = duckLevel_ + (target - duckLevel_) * (target < duckLevel_ ? fall : rise);
        // Near full level a step is lost in the float's rounding: the music is then back whole.
        duckLevel_ = target == 1.0f && (1.0f - next < ReleasedSnap || next == duckLevel_) ? 1.0f : next;
        duck_[i] = duckLevel_;
    }
}

void MixingSoundKit::renderSpeaker(float* stereo, std::size_t frames) {
    if (speakerHz_ == 0 || speakerHz_ >= sampleRate_ / 2) {
        speakerPhase_ = 0.0;
        return;
    }
    double increment = static_cast<double>(speakerHz_) / sampleRate_;
    for (std::size_t i = 0; i < frames; ++i) {
        double level = speakerPhase_ < 0.5 ? 1.0 : -1.0;
        level += polyBlep(speakerPhase_, increment) - polyBlep(std::fmod(speakerPhase_ + 0.5, 1.0), increment);
        auto sample = static_cast<float>(level) * SpeakerLevel;
        stereo[2 * i] += sample;
        stereo[2 * i + 1] += sample;
        speakerPhase_ += increment;
        if (speakerPhase_ >= 1.0) speakerPhase_ -= 1.0;
    }
}

void MixingSoundKit::render(float* stereo, std::size_t frames) {
    if (frames == 0) return;
    std::size_t speaking = 0;
    if (!stereo) {
        if (clip_) speaking = clip_->play(nullptr, frames);
        renderCut(nullptr, frames);
        duckMusic(frames, clipIsSpeech_ ? speaking : 0);
        fm_ = fmTarget_;
        voice_ = voiceTarget_;
        return;
    }
    auto glide = static_cast<float>(1.0 - std::exp(-1.0 / (GainGlideSeconds * sampleRate_)));
    if (clip_ || cutFramesLeft_ > 0) {
        scratch_.assign(frames, 0.0f);
        if (clip_) speaking = clip_->play(scratch_.data(), frames);
        renderCut(scratch_.data(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            voice_.left = glideTowards(voice_.left, voiceTarget_.left, glide);
            voice_.right = glideTowards(voice_.right, voiceTarget_.right, glide);
            stereo[2 * i] += voice_.left * VoiceLevel * scratch_[i];
            stereo[2 * i + 1] += voice_.right * VoiceLevel * scratch_[i];
        }
    } else {
        voice_ = voiceTarget_;
    }
    // The lowering under speech is a gain of the mix, apart from how the song is made.
    duckMusic(frames, clipIsSpeech_ ? speaking : 0);
    if (song_) {
        fmFrames_.resize(2 * frames);
        // The song is synthesised ahead of where it plays, twice as fast as it is heard: a child seldom
        // stays on one screen for a whole song (the menu's idle timer ends it after half a minute), and
        // only a whole recording is kept, after which the song costs next to nothing.
        SongRecording& recording = *song_->recording();
        const std::size_t synthesisedSoFar = recording.frames();
        song_->render(fmFrames_.data(), frames, songRepeat_);
        for (const std::size_t ahead = synthesisedSoFar + 2 * frames; !recording.complete() && recording.frames() < ahead;)
            recording.extend(ahead - recording.frames());
        std::size_t i = 0;
        for (; i < frames && !(fm_.left == fmTarget_.left && fm_.right == fmTarget_.right); ++i) {
            fm_.left = glideTowards(fm_.left, fmTarget_.left, glide);
            fm_.right = glideTowards(fm_.right, fmTarget_.right, glide);
            stereo[2 * i] += fm_.left * duck_[i] * FmLevel * fmFrames_[2 * i];
            stereo[2 * i + 1] += fm_.right * duck_[i] * FmLevel * fmFrames_[2 * i + 1];
        }
        // The volume steady: the same gains to the end, a loop the compiler can widen.
        const float left = fm_.left * FmLevel, right = fm_.right * FmLevel;
        for (; i < frames; ++i) {
            stereo[2 * i] += left * duck_[i] * fmFrames_[2 * i];
            stereo[2 * i + 1] += right * duck_[i] * fmFrames_[2 * i + 1];
        }
    } else {
        fm_ = fmTarget_;
    }
    renderSpeaker(stereo, frames);
}

void MixingSoundKit::run(float* stereo, std::size_t frames) {
    std::vector<Command> commands = takeCommands(frames);
    std::size_t done = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        render(stereo ? stereo + 2 * done : nullptr, offsets_[i] - done);
        done = offsets_[i];
        apply(commands[i]);
    }
    render(stereo ? stereo + 2 * done : nullptr, frames - done);

    std::lock_guard lock(mutex_);
    clipActive_ = clip_ && !clip_->finished();
    // A song playing on unheard lets the device rest only once it is recorded whole: moving it on is
    // then free, where making the rest of its first pass at once would hold the program up on waking.
    const bool songMixed = song_ && !song_->ended() &&
                           (fm_.left > 0.0f || fm_.right > 0.0f || fmTarget_.left > 0.0f || fmTarget_.right > 0.0f ||
                            !song_->recording()->complete());
    sounding_ = clipActive_ || songMixed || cutFramesLeft_ > 0 || speakerHz_ != 0;
    for (Command& command : commands)
        if (command.song || command.clip || command.faded) retired_.push_back(std::move(command));
}

void MixingSoundKit::mix(std::span<int16_t> interleavedStereo) {
    mixBuffer_.assign(interleavedStereo.size(), 0.0f);
    run(mixBuffer_.data(), interleavedStereo.size() / 2);
    limit(mixBuffer_);
    for (std::size_t i = 0; i < mixBuffer_.size(); ++i) interleavedStereo[i] = toSample(mixBuffer_[i]);
}

void MixingSoundKit::limit(std::span<float> interleavedStereo) {
    const bool underCeiling = std::none_of(interleavedStereo.begin(), interleavedStereo.end(),
                                           [](float sample) { return std::abs(sample) > LimiterCeiling; });
    if (limiterGain_ == 1.0f && underCeiling) return;
    auto release = static_cast<float>(1.0 - std::exp(-1.0 / (LimiterReleaseSeconds * sampleRate_)));
    for (std::size_t i = 0; i + 1 < interleavedStereo.size(); i += 2) {
        float peak = std::max(std::abs(interleavedStereo[i]), std::abs(interleavedStereo[i + 1]));
        float allowed = peak > LimiterCeiling ? LimiterCeiling / peak : 1.0f;
        const float released = limiterGain_ + (1.0f - limiterGain_) * release;
        limiterGain_ = std::min(allowed, 1.0f - released < ReleasedSnap || released == limiterGain_ ? 1.0f : released);
        interleavedStereo[i] *= limiterGain_;
        interleavedStereo[i + 1] *= limiterGain_;
    }
}

std::optional<MixingSoundKit::SongAlone> MixingSoundKit::songAlone() {
    {
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) return std::nullopt;
    }
    if (!song_ || song_->ended() || !song_->recording()->complete() || (clip_ && !clip_->finished()) ||
        cutFramesLeft_ > 0 || speakerHz_ != 0 || fm_.left != fmTarget_.left || fm_.right != fmTarget_.right ||
        duckLevel_ != 1.0f || duckHoldLeft_ > 0 || limiterGain_ != 1.0f)
        return std::nullopt;
    if (peakOf_.lock() != song_->recording()) {
        peak_ = 0;
        for (std::span<const int16_t> piece : song_->recording()->pieces())
            for (int16_t sample : piece) peak_ = std::max(peak_, std::abs(static_cast<int>(sample)));
        peakOf_ = song_->recording();
    }
    // Played by another player the song is not limited: only a song that never reaches the ceiling.
    const float left = fm_.left * FmLevel * 32768.0f, right = fm_.right * FmLevel * 32768.0f;
    if (std::max(left, right) * static_cast<float>(peak_) / 32768.0f > LimiterCeiling) return std::nullopt;
    return SongAlone{song_->recording(), song_->position(), songRepeat_, left, right, sampleRate_};
}

void MixingSoundKit::songReturns(std::size_t framesPlayed) {
    passUnheard(framesPlayed);
    fm_ = Gain{0.0f, 0.0f};
}

void MixingSoundKit::advance(std::size_t frames) { run(nullptr, frames); }

void MixingSoundKit::passUnheard(std::size_t frames) {
    if (song_) song_->render(nullptr, frames, songRepeat_);
}

}  // namespace numora

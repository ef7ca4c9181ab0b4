#include "platform/sdl/SdlAudio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <span>

namespace numora {

namespace {

// A machine without a sound card is normal: the program then plays PC-speaker effects silently. The
// audio libraries under SDL print their complaints about the missing card on standard error, so
// standard error is parked on /dev/null while the device is looked for.
class QuietStandardError {
public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

}  // namespace

SdlAudio::SdlAudio(uint16_t bufferFrames, bool restsWhenQuiet, SongStore songs, SongPlayer* songPlayer)
    : songPlayer_(songPlayer), bufferFrames_(bufferFrames), restsWhenQuiet_(restsWhenQuiet) {
    QuietStandardError quiet;
    subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemStarted_) device_ = openDevice(true);
    if (device_ == 0) return;
    mixer_ = std::make_unique<MixingSoundKit>(SoundKit::Card::SoundBlaster, rate_,
                                              MixingSoundKit::CommandTiming::AsPostedLate, std::move(songs));
    SDL_PauseAudioDevice(device_, 0);
}

SDL_AudioDeviceID SdlAudio::openDevice(bool allowOwnRate) {
    // Rates a song and a clip mix well at; outside them SDL converts to the device's.
    constexpr int LowestRate = 22050, HighestRate = 96000;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate_);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames_;
    wanted.callback = mixCallback;
    wanted.userdata = this;
    // The device opens paused: the callback runs only once the kit exists.
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowOwnRate ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (device != 0 && allowOwnRate && obtained.freq != wanted.freq) {
        if (obtained.freq >= LowestRate && obtained.freq <= HighestRate) {
            rate_ = static_cast<unsigned>(obtained.freq);
        } else {
            SDL_CloseAudioDevice(device);
            device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        }
    }
    if (device != 0 && songPlayer_) songPlayer_->deviceOpened();
    return device;
}

void SdlAudio::deviceEvent(const SDL_AudioDeviceEvent& event) {
    if (event.iscapture || !mixer_) return;
    if (event.type == SDL_AUDIODEVICEREMOVED && event.which == device_) {
        if (songHandedOver()) {
            songPlayer_->giveBack();
            handOver_ = HandOver::Mixing;
        }
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        mixedUntil_ = std::chrono::steady_clock::now();
    } else if (event.type == SDL_AUDIODEVICEADDED && deviceLost()) {
        keepUp();
        startDevice();
    }
}

void SdlAudio::startDevice() {
    QuietStandardError quiet;
    device_ = openDevice(false);
    if (device_ == 0) {
        mixedUntil_ = Clock::now();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::keepUp(Clock::time_point now) {
    if (!mixer_) return;
    if (resting_) {
        if (mixer_->quiet()) return;
        resting_ = false;
        quietSince_.reset();
        mixer_->passUnheard(framesBetween(restingSince_, now));
        startDevice();
        return;
    }
    if (device_ != 0 && songPlayer_) passSong(now);
    if (device_ != 0) {
        if (!restsWhenQuiet_) return;
        if (!mixer_->quiet()) {
            quietSince_.reset();
        } else if (!quietSince_) {
            quietSince_ = now;
        } else if (now - *quietSince_ >= QuietBeforeRest) {
            // Closing waits for a callback under way; the kit is mixed again only once the device reopens.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            resting_ = true;
            restingSince_ = now;
        }
        return;
    }
    auto frames = static_cast<long long>(framesBetween(mixedUntil_, now));
    if (frames < bufferFrames_) return;
    mixedUntil_ = now;
    // A long absence is mixed a second at most: the music need not make up for all of it.
    frames = std::min<long long>(frames, rate_);
    nowhere_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_->mix(nowhere_);
}

void SdlAudio::passSong(Clock::time_point now) {
    SDL_LockAudioDevice(device_);
    std::optional<MixingSoundKit::SongAlone> alone = mixer_->songAlone();
    SDL_UnlockAudioDevice(device_);
    const HandOver state = handOver_.load();
    if (!alone) {
        songAloneSince_.reset();
    } else if (state == HandOver::Mixing) {
        if (!songAloneSince_) songAloneSince_ = now;
        if (now - *songAloneSince_ >= SongAloneBeforeHandOver) {
            if (songPlayer_->play(*alone)) handOver_ = HandOver::HandedOver;
            else songAloneSince_ = now;  // a player that could not play it is asked again as long after
        }
    }
    if (state == HandOver::HandedOver && !alone) {
        // The callback of the device's next buffer takes the song on from where the player stops it.
        handOver_ = HandOver::Returning;
        songPlayer_->giveBack();
    }
}

SdlAudio::~SdlAudio() {
    if (songHandedOver()) songPlayer_->giveBack();
    // Closing waits for a callback under way, so the kit is never mixed after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlAudio::framesBetween(Clock::time_point from, Clock::time_point to) const {
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
    return microseconds > 0 ? static_cast<std::size_t>(microseconds) * rate_ / 1'000'000 : 0;
}

void SdlAudio::mixCallback(void* userdata, Uint8* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(userdata);
    switch (audio.handOver_.load()) {
    case HandOver::HandedOver:
        std::fill_n(stream, bytes, Uint8{0});
        return;
    case HandOver::Returning:
        audio.mixer_->songReturns(audio.songPlayer_->framesPlayed());
        audio.handOver_ = HandOver::Mixing;
        break;
    case HandOver::Mixing:
        break;
    }
    audio.mixer_->mix(std::span(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(int16_t)));
}

}  // namespace numora

#include "platform/sdl/SdlAudio.h"

#include <fcntl.h>
#include <unistd.h>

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

SdlAudio::SdlAudio() {
    QuietStandardError quiet;
    subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemStarted_) {
        SDL_AudioSpec wanted{};
        wanted.freq = SampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = BufferFrames;
        wanted.callback = mixCallback;
        wanted.userdata = this;
        // The device opens paused: the callback runs only once the kit exists.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    if (device_ == 0) return;
    mixer_ = std::make_unique<MixingSoundKit>(SoundKit::Card::SoundBlaster, SampleRate,
                                              MixingSoundKit::CommandTiming::AsPostedLate);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // Closing waits for a callback under way, so the kit is never mixed after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::mixCallback(void* audio, Uint8* stream, int bytes) {
    static_cast<SdlAudio*>(audio)->mixer_->mix(
        std::span(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(int16_t)));
}

}  // namespace numora

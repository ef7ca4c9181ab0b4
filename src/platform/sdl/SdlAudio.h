#pragma once
// The real machine's audio: SDL's audio subsystem and the default output device, feeding the sound
// kit's mix from the device's callback. The device is closed by this object, before the kit goes,
// on every way out of the program. A machine where no device opens gets a silent kit that finds no card.

#include <SDL.h>

#include <memory>

#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/SilentSoundKit.h"

namespace numora {

class SdlAudio {
public:
    static constexpr unsigned SampleRate = 48000;
    // About 11 ms a buffer: short enough for a click to sound with the hand that made it.
    static constexpr uint16_t BufferFrames = 512;

    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    SoundKit& soundKit() { return mixer_ ? static_cast<SoundKit&>(*mixer_) : silent_; }

private:
    static void mixCallback(void* audio, Uint8* stream, int bytes);

    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<MixingSoundKit> mixer_;  // only while a device plays what it mixes
    SilentSoundKit silent_;
};

}  // namespace numora

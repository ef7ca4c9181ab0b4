#pragma once
// The real machine's audio: SDL's audio subsystem and the default output device, feeding the sound
// kit's mix from the device's callback. The device is closed by this object, before the kit goes,
// on every way out of the program. A machine where no device opens gets a silent kit that finds no card.
// A device that goes away (a headset unplugged) is closed and the kit goes on mixing into nothing, so
// the program goes on and the music picks up where it has got to when a device comes back.

#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/SilentSoundKit.h"

namespace numora {

class SdlAudio {
public:
    static constexpr unsigned SampleRate = 48000;
    // About 11 ms a buffer: short enough for a click to sound with the hand that made it.
    static constexpr uint16_t BufferFrames = 512;

    explicit SdlAudio(uint16_t bufferFrames = BufferFrames);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    SoundKit& soundKit() { return mixer_ ? static_cast<SoundKit&>(*mixer_) : silent_; }
    // An audio device came or went.
    void deviceEvent(const SDL_AudioDeviceEvent& event);
    // While the device is away: mixes the time since the last call into nothing.
    void keepTime();
    bool deviceLost() const { return mixer_ && device_ == 0; }
    SDL_AudioDeviceID device() const { return device_; }

private:
    static void mixCallback(void* audio, Uint8* stream, int bytes);
    SDL_AudioDeviceID openDevice();

    uint16_t bufferFrames_;
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<MixingSoundKit> mixer_;  // only while a device plays what it mixes
    SilentSoundKit silent_;
    std::chrono::steady_clock::time_point mixedUntil_;  // while the device is away
    std::vector<int16_t> nowhere_;
};

}  // namespace numora

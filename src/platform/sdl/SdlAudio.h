#pragma once
// The real machine's audio: SDL's audio subsystem and the default output device, feeding the sound
// kit's mix from the device's callback. The device is closed by this object, before the kit goes,
// on every way out of the program. A machine where no device opens gets a silent kit that finds no card.
// A device that goes away (a headset unplugged) is closed and the kit goes on mixing into nothing, so
// the program goes on and the music picks up where it has got to when a device comes back.
// A device left open wakes its thread for every buffer, silent or not; through a silence of a few
// seconds (a text screen, a menu with the music off, the pause box with its song at volume 0) the
// device rests, closed, and opens again as soon as the kit is given something to play or the music
// is turned up; a song that played on unheard meanwhile has moved on by the time rested.

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/SilentSoundKit.h"

namespace numora {

class SdlAudio {
public:
    static constexpr unsigned SampleRate = 48000;
    // About 21 ms a buffer (PipeWire's own default period): a click still sounds with the hand that
    // made it, and the device's thread, which wakes for every buffer, wakes half as often as at 11 ms.
    static constexpr uint16_t BufferFrames = 1024;

    using Clock = std::chrono::steady_clock;
    // The silence after which the device rests.
    static constexpr std::chrono::seconds QuietBeforeRest{2};

    // restsWhenQuiet: whether the device rests through silences (a browser's audio, once closed,
    // waits for the next click to sound again, so the page keeps it open); songs: where the kit keeps
    // whole song recordings between runs.
    explicit SdlAudio(uint16_t bufferFrames = BufferFrames, bool restsWhenQuiet = true, SongStore songs = SongStore());
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    SoundKit& soundKit() { return mixer_ ? static_cast<SoundKit&>(*mixer_) : silent_; }
    // An audio device came or went.
    void deviceEvent(const SDL_AudioDeviceEvent& event);
    // Called as the program polls and waits: while the device is away, mixes the time since the last
    // call into nothing; rests the device after QuietBeforeRest of silence, and opens it again once
    // the kit has something to play.
    void keepUp(Clock::time_point now = Clock::now());
    bool deviceLost() const { return mixer_ && device_ == 0 && !resting_; }
    bool resting() const { return resting_; }
    SDL_AudioDeviceID device() const { return device_; }

private:
    static void mixCallback(void* audio, Uint8* stream, int bytes);
    static std::size_t framesBetween(Clock::time_point from, Clock::time_point to);
    SDL_AudioDeviceID openDevice();

    // Opens the device and starts its callback; when none opens, the device is lost.
    void startDevice();

    uint16_t bufferFrames_;
    bool restsWhenQuiet_;
    bool resting_ = false;
    std::optional<Clock::time_point> quietSince_;
    Clock::time_point restingSince_;
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<MixingSoundKit> mixer_;  // only while a device plays what it mixes
    SilentSoundKit silent_;
    Clock::time_point mixedUntil_;  // while the device is away
    std::vector<int16_t> nowhere_;
};

}  // namespace numora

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

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/SilentSoundKit.h"

namespace numora {

// Plays a song that plays alone in place of the device, which mixes nothing meanwhile: a browser
// plays a recording at almost no cost, where its device wakes the page to mix every buffer. Only for a
// device whose callback runs on the program's thread (a page's).
class SongPlayer {
public:
    virtual ~SongPlayer() = default;
    // The device was opened: the player follows what it plays, to start the song where the device's
    // last mixed buffer ends.
    virtual void deviceOpened() = 0;
    // False when it cannot play it: the device goes on mixing.
    virtual bool play(const MixingSoundKit::SongAlone& song) = 0;
    // The device is wanted again: the song falls away where the device's next buffer begins, as the
    // kit's copy rises (MixingSoundKit::songReturns).
    virtual void giveBack() = 0;
    // In that buffer's callback: the frames of the song the player played.
    virtual std::size_t framesPlayed() = 0;
};

class SdlAudio {
public:
    // The rate asked of the device; it may give its own, and the kit then mixes at that rate (a
    // browser's is the sound card's, often 44100): no resampling on the way.
    static constexpr unsigned SampleRate = 48000;
    // About 21 ms a buffer (PipeWire's own default period): a click still sounds with the hand that
    // made it, and the device's thread, which wakes for every buffer, wakes half as often as at 11 ms.
    static constexpr uint16_t BufferFrames = 1024;

    using Clock = std::chrono::steady_clock;
    // The silence after which the device rests.
    static constexpr std::chrono::seconds QuietBeforeRest{2};

    // restsWhenQuiet: whether the device rests through silences (a browser's audio, once closed,
    // waits for the next click to sound again, so the page keeps it open); songs: where the kit keeps
    // whole song recordings between runs; songPlayer: plays a song once it has played alone for
    // SongAloneBeforeHandOver (none by default).
    explicit SdlAudio(uint16_t bufferFrames = BufferFrames, bool restsWhenQuiet = true, SongStore songs = SongStore(),
                      SongPlayer* songPlayer = nullptr);
    static constexpr std::chrono::seconds SongAloneBeforeHandOver{2};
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
    std::size_t framesBetween(Clock::time_point from, Clock::time_point to) const;
    // allowOwnRate: the device may choose its rate (the first time; the kit then has that rate).
    SDL_AudioDeviceID openDevice(bool allowOwnRate);
    // Hands a song that plays alone to the song player, and takes it back when it no longer is.
    void passSong(Clock::time_point now);

    // Opens the device and starts its callback; when none opens, the device is lost.
    void startDevice();

    enum class HandOver { Mixing, HandedOver, Returning };
    // The song player has the song, or has not yet given it back.
    bool songHandedOver() const { return handOver_.load() != HandOver::Mixing; }
    SongPlayer* songPlayer_;
    std::atomic<HandOver> handOver_{HandOver::Mixing};
    std::optional<Clock::time_point> songAloneSince_;
    unsigned rate_ = SampleRate;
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

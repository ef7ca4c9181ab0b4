#pragma once
// The sound kit of a machine without an audio device: it finds no card and plays nothing, so the
// program takes its PC-speaker path and runs on in silence.

#include "platform/Platform.h"

namespace numora {

class SilentSoundKit final : public SoundKit {
public:
    Card detect() override { return Card::None; }
    void setFmVolume(uint8_t, uint8_t) override {}
    void setVoiceVolume(uint8_t, uint8_t) override {}
    void setSongRepeat(bool) override {}
    void songsInUse(std::span<const std::span<const uint8_t>>) override {}
    void startSong(std::span<const uint8_t>) override {}
    void stopSong() override {}
    void startClip(std::span<const uint8_t>) override {}
    void startSpeech(std::span<const uint8_t>, Speech) override {}
    void stopClip() override {}
    bool isClipPlaying() override { return false; }
    void speakerOn(unsigned) override {}
    void speakerOff() override {}
    void shutdown() override {}
};

}  // namespace numora

#pragma once
// The sound kit both machines share: FM songs, digitised clips and PC-speaker tones mixed into one
// stream of 16-bit stereo frames. The real machine pulls the stream from its audio callback, the
// simulator as its virtual clock advances.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/Platform.h"

namespace numora {

class MixingSoundKit : public SoundKit {
public:
    MixingSoundKit(Card card, unsigned sampleRate);
    ~MixingSoundKit() override;

    Card detect() override;
    void setFmVolume(uint8_t left, uint8_t right) override;
    void setVoiceVolume(uint8_t left, uint8_t right) override;
    void setSongRepeat(bool repeat) override;
    void startSong(std::span<const uint8_t> cmf) override;
    void stopSong() override;
    void startClip(std::span<const uint8_t> voc) override;
    void stopClip() override;
    bool isClipPlaying() override;
    void speakerOn(unsigned hz) override;
    void speakerOff() override;
    void shutdown() override;

    unsigned sampleRate() const { return sampleRate_; }
    // Mixes the next frames (left, right interleaved) of everything that plays.
    void mix(std::span<int16_t> interleavedStereo);

private:
    Card card_;
    unsigned sampleRate_;
    std::mutex mutex_;
};

}  // namespace numora

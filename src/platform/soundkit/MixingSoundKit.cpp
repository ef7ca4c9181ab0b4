#include "platform/soundkit/MixingSoundKit.h"

#include <algorithm>

namespace numora {

MixingSoundKit::MixingSoundKit(Card card, unsigned sampleRate) : card_(card), sampleRate_(sampleRate) {}
MixingSoundKit::~MixingSoundKit() = default;

SoundKit::Card MixingSoundKit::detect() { return card_; }
void MixingSoundKit::setFmVolume(uint8_t, uint8_t) {}
void MixingSoundKit::setVoiceVolume(uint8_t, uint8_t) {}
void MixingSoundKit::setSongRepeat(bool) {}
void MixingSoundKit::startSong(std::span<const uint8_t>) {}
void MixingSoundKit::stopSong() {}
void MixingSoundKit::startClip(std::span<const uint8_t>) {}
void MixingSoundKit::stopClip() {}
bool MixingSoundKit::isClipPlaying() { return false; }
void MixingSoundKit::speakerOn(unsigned) {}
void MixingSoundKit::speakerOff() {}
void MixingSoundKit::shutdown() {}

void MixingSoundKit::mix(std::span<int16_t> interleavedStereo) {
    std::lock_guard lock(mutex_);
    std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0);
}

}  // namespace numora

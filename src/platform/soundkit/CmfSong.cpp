#include "platform/soundkit/CmfSong.h"

#include <adplug/cmf.h>
#include <adplug/fprovide.h>
#include <adplug/nemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

namespace numora {

namespace {

constexpr std::size_t InstrumentBytes = 16;
constexpr std::size_t HeaderBytesVersion10 = 37;
constexpr std::size_t HeaderBytesVersion11 = 40;

unsigned word(std::span<const uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Hands AdPlug the song block as if it were a file.
class BlockProvider : public CFileProvider {
public:
    explicit BlockProvider(std::span<const uint8_t> block) : block_(block.begin(), block.end()) {}
    binistream* open(std::string) const override {
        return new binisstream(const_cast<uint8_t*>(block_.data()), block_.size());
    }
    void close(binistream* stream) const override { delete stream; }

private:
    std::vector<uint8_t> block_;
};

// Walks the music as AdPlug's CMF player reads it, which checks nothing itself: a delay, then events
// each followed by a delay, until an end mark or an event that ends exactly at the block's end (the
// player then starts again at the first delay). The music is safe when every byte the player takes
// lies inside the block, every data byte is below 0x80, every instrument is in the song's table and
// every channel has one before its first note; and some time passes in a round, or the player would
// read events for ever. Note-offs and the system messages other than meta events are refused: the
// player reads them in ways of its own (a note-off's data bytes become a delay and an event, a song
// select at the block's end hangs it).
class MusicCheck {
public:
    MusicCheck(std::span<const uint8_t> music, std::size_t instruments)
        : music_(music), instruments_(instruments) {}

    bool safe() {
        if (!delay()) return false;
        uint8_t status = 0;
        std::bitset<16> channelsWithInstrument;
        for (;;) {
            if (at_ >= music_.size()) return false;  // an event after the last delay
            if (music_[at_] & 0x80) status = music_[at_++];
            else if (status == 0) return false;  // running status before any status
            const unsigned channel = status & 0x0F;
            switch (status >> 4) {
            case 0x8: return false;
            case 0xA: case 0xB: case 0xE:
                if (!data(2)) return false;
                break;
            case 0x9:
                if (!channelsWithInstrument[channel] || !data(2)) return false;
                break;
            case 0xC: {
                const uint8_t* instrument = data(1);
                if (!instrument || *instrument >= instruments_) return false;
                channelsWithInstrument.set(channel);
                break;
            }
            case 0xD:
                if (!data(1)) return false;
                break;
            default: {
                if (status != MetaEvent) return false;
                const uint8_t* type = data(1);
                if (!type) return false;
                if (*type == EndOfTrack) return ticks_ > 0;
            }
            }
            if (at_ == music_.size()) return ticks_ > 0;
            if (!delay()) return false;
        }
    }

private:
    static constexpr uint8_t MetaEvent = 0xFF;
    static constexpr uint8_t EndOfTrack = 0x2F;

    // A variable-length number of at most four bytes.
    bool delay() {
        uint64_t value = 0;
        for (int bytes = 0; bytes < 4; ++bytes) {
            if (at_ >= music_.size()) return false;
            const uint8_t byte = music_[at_++];
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) break;
        }
        ticks_ += value;
        return true;
    }
    // The next count bytes, or null when the block ends sooner or one of them is no data byte.
    const uint8_t* data(std::size_t count) {
        if (music_.size() - at_ < count) return nullptr;
        const uint8_t* first = &music_[at_];
        for (std::size_t i = 0; i < count; ++i)
            if (first[i] & 0x80) return nullptr;
        at_ += count;
        return first;
    }

    std::span<const uint8_t> music_;
    std::size_t instruments_;
    std::size_t at_ = 0;
    uint64_t ticks_ = 0;
};

}  // namespace

bool isPlayableCmf(std::span<const uint8_t> cmf) {
    if (cmf.size() < HeaderBytesVersion10 || std::memcmp(cmf.data(), "CTMF", 4) != 0) return false;
    unsigned version = word(cmf, 4);
    if (version != 0x0100 && version != 0x0101) return false;
    if (version == 0x0101 && cmf.size() < HeaderBytesVersion11) return false;
    std::size_t instruments = version == 0x0100 ? cmf[36] : word(cmf, 36);
    unsigned ticksPerSecond = word(cmf, 12);
    std::size_t music = word(cmf, 8);
    return ticksPerSecond > 0 && word(cmf, 6) + instruments * InstrumentBytes <= cmf.size() &&
           music < cmf.size() && MusicCheck(cmf.subspan(music), instruments).safe();
}

SongRecording::SongRecording(unsigned sampleRate, std::unique_ptr<Copl> chip)
    : sampleRate_(sampleRate), opl_(std::move(chip)), player_(std::make_unique<CcmfPlayer>(opl_.get())) {}

SongRecording::~SongRecording() = default;

std::shared_ptr<SongRecording> SongRecording::recorded(std::size_t frames,
                                                       const std::function<bool(std::span<int16_t>)>& read) {
    std::shared_ptr<SongRecording> song(new SongRecording());
    while (song->frames_ < frames) {
        const std::size_t count = std::min(PieceFrames, frames - song->frames_);
        std::vector<int16_t>& piece = song->pieces_.emplace_back(2 * count);
        if (!read(piece)) return nullptr;
        song->frames_ += count;
    }
    song->complete_.store(true, std::memory_order_release);
    return song;
}

std::shared_ptr<SongRecording> SongRecording::load(std::span<const uint8_t> cmf, unsigned sampleRate) {
    return load(cmf, sampleRate, std::make_unique<CNemuopl>(static_cast<int>(sampleRate)));
}

std::shared_ptr<SongRecording> SongRecording::load(std::span<const uint8_t> cmf, unsigned sampleRate,
                                                   std::unique_ptr<Copl> chip) {
    if (!isPlayableCmf(cmf)) return nullptr;
    std::shared_ptr<SongRecording> song(new SongRecording(sampleRate, std::move(chip)));
    if (!song->player_->load("song.cmf", BlockProvider(cmf))) return nullptr;
    return song;
}

void SongRecording::extend(std::size_t frames) {
    while (!complete_ && framesToNextTick_ <= 0.0) {
        if (!player_->update()) {
            complete_.store(true, std::memory_order_release);
            return;
        }
        float refresh = player_->getrefresh();
        // A tick rate the song cannot mean holds its next event back by a second.
        framesToNextTick_ += refresh > 0.0f ? sampleRate_ / refresh : sampleRate_;
    }
    if (complete_) return;
    std::size_t count = std::min(frames, static_cast<std::size_t>(std::ceil(framesToNextTick_)));
    scratch_.resize(2 * count);
    opl_->update(scratch_.data(), static_cast<int>(count));
    append(scratch_.data(), count);
    framesToNextTick_ -= static_cast<double>(count);
}

void SongRecording::append(const int16_t* stereo, std::size_t frames) {
    while (frames > 0) {
        if (frames_ == pieces_.size() * PieceFrames) pieces_.emplace_back().reserve(2 * PieceFrames);
        std::vector<int16_t>& piece = pieces_.back();
        std::size_t count = std::min(frames, PieceFrames - piece.size() / 2);
        piece.insert(piece.end(), stereo, stereo + 2 * count);
        stereo += 2 * count;
        frames -= count;
        frames_ += count;
    }
}

void SongRecording::copy(std::size_t from, int16_t* stereo, std::size_t frames) const {
    while (frames > 0) {
        const std::size_t offset = from % PieceFrames;
        const std::size_t count = std::min(frames, PieceFrames - offset);
        std::copy_n(pieces_[from / PieceFrames].data() + 2 * offset, 2 * count, stereo);
        stereo += 2 * count;
        frames -= count;
        from += count;
    }
}

std::vector<std::span<const int16_t>> SongRecording::pieces() const {
    return {pieces_.begin(), pieces_.end()};
}

std::unique_ptr<CmfSong> CmfSong::load(std::span<const uint8_t> cmf, unsigned sampleRate) {
    std::shared_ptr<SongRecording> recording = SongRecording::load(cmf, sampleRate);
    return recording ? std::make_unique<CmfSong>(std::move(recording)) : nullptr;
}

std::unique_ptr<CmfSong> CmfSong::load(std::span<const uint8_t> cmf, unsigned sampleRate,
                                       std::unique_ptr<Copl> chip) {
    std::shared_ptr<SongRecording> recording = SongRecording::load(cmf, sampleRate, std::move(chip));
    return recording ? std::make_unique<CmfSong>(std::move(recording)) : nullptr;
}

void CmfSong::render(int16_t* stereo, std::size_t frames, bool repeat) {
    while (frames > 0 && !ended_) {
        if (position_ == recording_->frames() && !recording_->complete()) recording_->extend(frames);
        if (position_ < recording_->frames()) {
            std::size_t count = std::min(frames, recording_->frames() - position_);
            if (stereo) {
                recording_->copy(position_, stereo, count);
                stereo += 2 * count;
            }
            position_ += count;
            frames -= count;
        } else if (recording_->complete()) {
            if (repeat && recording_->frames() > 0) position_ = 0;
            else ended_ = true;
        }
    }
    if (stereo) std::fill(stereo, stereo + 2 * frames, int16_t{0});
}

}  // namespace numora

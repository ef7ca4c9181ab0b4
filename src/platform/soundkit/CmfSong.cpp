#include "platform/soundkit/CmfSong.h"

#include <adplug/cmf.h>
#include <adplug/fprovide.h>
#include <adplug/nemuopl.h>
#include <binstr.h>

#include <algorithm>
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

// Ticks from the music's first event to its end, or 0 when an event runs past the block. The player
// reads events until a delay comes, round and round the song, so a song without time would hold it
// for ever.
uint64_t musicTicks(std::span<const uint8_t> music) {
    std::size_t at = 0;
    bool overrun = false;
    auto take = [&]() -> uint8_t {
        if (at < music.size()) return music[at++];
        overrun = true;
        return 0;
    };
    auto number = [&] {
        uint64_t value = 0;
        for (int bytes = 0; bytes < 4; ++bytes) {
            uint8_t byte = take();
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) break;
        }
        return value;
    };
    auto skip = [&](uint64_t count) {
        if (count > music.size() - at) overrun = true;
        at += std::min<uint64_t>(count, music.size() - at);
    };
    uint64_t ticks = 0;
    uint8_t status = 0;
    while (at < music.size() && !overrun) {
        ticks += number();
        if (at < music.size() && (music[at] & 0x80)) status = take();
        switch (status >> 4) {
        case 0x8: case 0x9: case 0xA: case 0xB: case 0xE: skip(2); break;
        case 0xC: case 0xD: skip(1); break;
        case 0xF:
            if (status == 0xFF) {
                uint8_t type = take();
                skip(number());
                if (type == 0x2F) return overrun ? 0 : ticks;
            } else {
                skip(number());
            }
            break;
        default: return 0;  // data before any status
        }
    }
    return overrun ? 0 : ticks;
}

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
           music < cmf.size() && musicTicks(cmf.subspan(music)) > 0;
}

CmfSong::CmfSong(unsigned sampleRate)
    : sampleRate_(sampleRate), opl_(std::make_unique<CNemuopl>(static_cast<int>(sampleRate))),
      player_(std::make_unique<CcmfPlayer>(opl_.get())) {}

CmfSong::~CmfSong() = default;

std::unique_ptr<CmfSong> CmfSong::load(std::span<const uint8_t> cmf, unsigned sampleRate) {
    if (!isPlayableCmf(cmf)) return nullptr;
    std::unique_ptr<CmfSong> song(new CmfSong(sampleRate));
    if (!song->player_->load("song.cmf", BlockProvider(cmf))) return nullptr;
    return song;
}

void CmfSong::tick(bool repeat) {
    if (!player_->update()) {
        if (!repeat) {
            ended_ = true;
            return;
        }
        player_->rewind(0);
        player_->update();
    }
    float refresh = player_->getrefresh();
    // A tick rate the song cannot mean holds its next event back by a second.
    framesToNextTick_ += refresh > 0.0f ? sampleRate_ / refresh : sampleRate_;
}

void CmfSong::render(int16_t* stereo, std::size_t frames, bool repeat) {
    while (frames > 0 && !ended_) {
        if (framesToNextTick_ <= 0.0) {
            tick(repeat);
            continue;
        }
        std::size_t count = std::min(frames, static_cast<std::size_t>(std::ceil(framesToNextTick_)));
        opl_->update(stereo, static_cast<int>(count));
        stereo += 2 * count;
        frames -= count;
        framesToNextTick_ -= static_cast<double>(count);
    }
    std::fill(stereo, stereo + 2 * frames, int16_t{0});
}

}  // namespace numora

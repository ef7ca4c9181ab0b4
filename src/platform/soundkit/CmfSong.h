#pragma once
// A Creative Music File played by AdPlug's CMF player on the Nuked OPL3 emulator. The song's events
// are clocked by the frames rendered, so the music keeps its tempo however the mix is called.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Copl;
class CPlayer;

namespace numora {

class CmfSong {
public:
    // The song in a copy of the block, or null when the block is no CMF file the player can read.
    static std::unique_ptr<CmfSong> load(std::span<const uint8_t> cmf, unsigned sampleRate);
    // The same on a chip of the caller's: a silent one runs the player alone, far faster than the
    // emulator, for checking what the player reads.
    static std::unique_ptr<CmfSong> load(std::span<const uint8_t> cmf, unsigned sampleRate,
                                         std::unique_ptr<Copl> chip);
    ~CmfSong();
    CmfSong(const CmfSong&) = delete;
    CmfSong& operator=(const CmfSong&) = delete;

    // Writes the next frames as interleaved stereo. A song that reaches its end starts again from its
    // beginning when repeat is set; otherwise it ends there and the rest of the frames are silent.
    void render(int16_t* stereo, std::size_t frames, bool repeat);
    bool ended() const { return ended_; }

private:
    CmfSong(unsigned sampleRate, std::unique_ptr<Copl> chip);
    void tick(bool repeat);

    unsigned sampleRate_;
    std::unique_ptr<Copl> opl_;
    std::unique_ptr<CPlayer> player_;
    double framesToNextTick_ = 0.0;
    bool ended_ = false;
};

// True when the block is a CMF file that AdPlug's CMF player reads without leaving the block or its
// instrument table: the header's offsets and counts inside the block, every event complete with data
// bytes below 0x80, no note-off and no system message but meta events (the player reads those in
// ways of its own), every instrument number within the song's table and set before the channel's
// first note, and time in the music.
bool isPlayableCmf(std::span<const uint8_t> cmf);

}  // namespace numora

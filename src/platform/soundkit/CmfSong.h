#pragma once
// A Creative Music File played by AdPlug's CMF player on the Nuked OPL3 emulator. The song's events
// are clocked by the frames rendered, so the music keeps its tempo however the mix is called.
//
// A song always starts from the same state and, at its end, the player and the chip start again from
// it, so every pass and every start of a song are the same frames. They are synthesised once, as far
// as the song is ever played, and recorded: a later pass, or the song started again, is copied from
// the recording, and the emulator runs only where the song goes further than it has gone before.
// A whole recording can be kept between runs (SongStore), so a song is synthesised once per machine.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class Copl;
class CPlayer;

namespace numora {

// A song's frames from its start as far as they have been synthesised, and the emulator that goes on.
class SongRecording {
public:
    // The song in a copy of the block, or null when the block is no CMF file the player can read.
    static std::shared_ptr<SongRecording> load(std::span<const uint8_t> cmf, unsigned sampleRate);
    // The same on a chip of the caller's: a silent one runs the player alone, far faster than the
    // emulator, for checking what the player reads.
    static std::shared_ptr<SongRecording> load(std::span<const uint8_t> cmf, unsigned sampleRate,
                                               std::unique_ptr<Copl> chip);
    // A whole song recorded before, nothing left to synthesise: its frames, interleaved stereo, are
    // read into place a piece at a time; null when read fails.
    static std::shared_ptr<SongRecording> recorded(std::size_t frames,
                                                   const std::function<bool(std::span<int16_t>)>& read);
    ~SongRecording();
    SongRecording(const SongRecording&) = delete;
    SongRecording& operator=(const SongRecording&) = delete;

    std::size_t frames() const { return frames_; }
    // The whole song is recorded: its end has been reached. Once it reads true, on any thread, the
    // recording no longer changes.
    bool complete() const { return complete_.load(std::memory_order_acquire); }
    // Synthesises and records at most frames more, as far as the song's next tick.
    void extend(std::size_t frames);
    // Copies frames from the recording, starting at frame from; from + frames is at most frames().
    void copy(std::size_t from, int16_t* stereo, std::size_t frames) const;
    // The recorded frames as they are held, interleaved stereo, in order: for keeping them whole.
    std::vector<std::span<const int16_t>> pieces() const;

private:
    SongRecording(unsigned sampleRate, std::unique_ptr<Copl> chip);
    SongRecording() = default;
    void append(const int16_t* stereo, std::size_t frames);

    static constexpr std::size_t PieceFrames = 1 << 16;  // recording never moves what it holds
    unsigned sampleRate_ = 0;
    std::unique_ptr<Copl> opl_;
    std::unique_ptr<CPlayer> player_;
    double framesToNextTick_ = 0.0;
    std::vector<std::vector<int16_t>> pieces_;
    std::vector<int16_t> scratch_;
    std::size_t frames_ = 0;
    std::atomic<bool> complete_ = false;  // set by the mixing side, read by the program's
};

// One playing of a song from its start.
class CmfSong {
public:
    static std::unique_ptr<CmfSong> load(std::span<const uint8_t> cmf, unsigned sampleRate);
    static std::unique_ptr<CmfSong> load(std::span<const uint8_t> cmf, unsigned sampleRate,
                                         std::unique_ptr<Copl> chip);
    explicit CmfSong(std::shared_ptr<SongRecording> recording) : recording_(std::move(recording)) {}

    // Writes the next frames as interleaved stereo. A song that reaches its end starts again from its
    // beginning when repeat is set; otherwise it ends there and the rest of the frames are silent.
    // With stereo null the frames go by unheard: the song moves on all the same.
    void render(int16_t* stereo, std::size_t frames, bool repeat);
    bool ended() const { return ended_; }
    // The next frame to play, counted from the song's start.
    std::size_t position() const { return position_; }
    const std::shared_ptr<SongRecording>& recording() const { return recording_; }

private:
    std::shared_ptr<SongRecording> recording_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

// True when the block is a CMF file that AdPlug's CMF player reads without leaving the block or its
// instrument table: the header's offsets and counts inside the block, every event complete with data
// bytes below 0x80, no note-off and no system message but meta events (the player reads those in
// ways of its own), every instrument number within the song's table and set before the channel's
// first note, and time in the music.
bool isPlayableCmf(std::span<const uint8_t> cmf);

}  // namespace numora

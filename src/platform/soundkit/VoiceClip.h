#pragma once
// A digitised clip ready for the mix: its sound at the output rate, and the steps that play it
// (sound, silence, and the repeat loops of the file it came from).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace numora {

// A loop's count that never runs out.
inline constexpr uint16_t EndlessRepeat = 0xFFFF;

struct ClipStep {
    enum class Kind : uint8_t { Sound, Silence, RepeatStart, RepeatEnd };
    Kind kind = Kind::Sound;
    std::size_t begin = 0;   // Sound: its first sample in DecodedClip::samples
    std::size_t length = 0;  // Sound and Silence: frames at the output rate
    uint16_t repeats = 0;    // RepeatStart: how many times the loop plays again, or EndlessRepeat
};

// Repeat loops are never nested and always hold at least one frame, so playing them always moves on.
struct DecodedClip {
    std::vector<float> samples;  // mono, -1..1
    std::vector<ClipStep> steps;

    // Frames of one pass, every loop played once.
    std::size_t frames() const;
};

// A clip being played.
class VoiceClip {
public:
    explicit VoiceClip(std::shared_ptr<const DecodedClip> clip) : clip_(std::move(clip)) {}
    // Adds the next frames of the clip times gain to mono; stops early at the clip's end. Returns the
    // frames played. With mono null the clip only moves on.
    std::size_t play(float* mono, std::size_t frames, float gain = 1.0f);
    bool finished() const { return step_ >= clip_->steps.size(); }

private:
    std::shared_ptr<const DecodedClip> clip_;
    std::size_t step_ = 0;
    std::size_t position_ = 0;  // frames into the current step
    std::size_t loopStart_ = 0;
    uint16_t loopsLeft_ = 0;
};

}  // namespace numora

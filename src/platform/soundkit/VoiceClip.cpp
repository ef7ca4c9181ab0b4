/*
 * Plays a DecodedClip step by step. VoiceClip keeps the current step, the frame offset inside it,
 * and the open loop's first step and count left. Because of this, repeated calls to play resume
 * exactly where the previous call stopped.
 */
#include "platform/soundkit/VoiceClip.h"

#include <algorithm>

namespace numora {

// Repeat steps have length 0, so each loop body is counted once.
std::size_t DecodedClip::frames() const {
    std::size_t total = 0;
    for (const ClipStep& step : steps) total += step.length;
    return total;
}

std::size_t VoiceClip::play(float* mono, std::size_t frames, float gain) {
    std::size_t played = 0;
    while (played < frames && !finished()) {
        const ClipStep& step = clip_->steps[step_];
        switch (step.kind) {
        case ClipStep::Kind::Sound:
        case ClipStep::Kind::Silence: {
            // Limited by both the frames left in the step and the room left in the buffer. A
            // Silence step advances the position without adding anything.
            std::size_t count = std::min(step.length - position_, frames - played);
            if (mono && step.kind == ClipStep::Kind::Sound) {
                const float* source = clip_->samples.data() + step.begin + position_;
                for (std::size_t i = 0; i < count; ++i) mono[played + i] += gain * source[i];
            }
            played += count;
            position_ += count;
            if (position_ == step.length) {
                ++step_;
                position_ = 0;
            }
            break;
        }
        case ClipStep::Kind::RepeatStart:
            // The loop body starts at the step after the RepeatStart step.
            loopStart_ = step_ + 1;
            loopsLeft_ = step.repeats;
            ++step_;
            break;
        case ClipStep::Kind::RepeatEnd:
            if (loopsLeft_ == 0) {
                ++step_;
            } else {
                // For example, a repeats value of 2 jumps back at 2 and at 1 and moves on at 0, so
                // the body plays three times. EndlessRepeat is never decremented.
                if (loopsLeft_ != EndlessRepeat) --loopsLeft_;
                step_ = loopStart_;
            }
            break;
        }
    }
    return played;
}

}  // namespace numora

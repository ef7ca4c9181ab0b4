#pragma once

#include <chrono>

namespace numora {

// When the machine may show a frame: frames that follow one another keep the screen's rhythm, one a
// period, and the first after a still moment is shown at once. And when a busy program's polls may
// compare the display with the picture shown: once a period, as comparing costs more than a poll.
class FrameRhythm {
public:
    using Clock = std::chrono::steady_clock;
    // A 60 Hz screen's, for a display that does not say its own.
    static constexpr Clock::duration DefaultPeriod = std::chrono::nanoseconds(16'666'667);

    void start(Clock::time_point now, Clock::duration period) {
        next_ = now;
        nextLook_ = now;
        period_ = period;
    }
    bool due(Clock::time_point now) const { return now >= next_; }
    Clock::time_point next() const { return next_; }
    // Only a frame shown takes a period: a look that found nothing new leaves the next frame due.
    void shown(Clock::time_point now) {
        next_ += period_;
        if (next_ < now) next_ = now + period_;
    }

    bool lookDue(Clock::time_point now) const { return now >= nextLook_; }
    void looked(Clock::time_point now) { nextLook_ = now + period_; }

private:
    Clock::time_point next_{};
    Clock::time_point nextLook_{};
    Clock::duration period_ = DefaultPeriod;
};

}  // namespace numora

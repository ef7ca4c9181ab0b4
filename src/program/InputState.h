#pragma once
// What the program keeps of its input between polls: the mouse, the idle time-out and the random
// generator.

#include <cstdint>

namespace numora {

struct MouseState {
    int16_t x = 0;  // 0..319
    int16_t y = 0;  // 0..199
    uint16_t buttons = 0;
    bool clicked = false;
    // The press that gave the last answer is still held: it answers nothing more until let go.
    bool pressSpent = false;
    bool present = false;
    uint16_t resetResult = 0;
};

struct IdleState {
    uint8_t limit = 0;    // seconds of idleness allowed
    uint8_t seconds = 0;  // changes of the clock's seconds field since the last reset
    uint8_t lastClockSecond = 0;
    bool expired = false;
};

// Uniform random numbers, from a generator with a 32-bit state.
class RandomGenerator {
public:
    void seed(uint32_t state) { state_ = state; }
    uint32_t state() const { return state_; }
    // A uniform draw in 0..count-1; a count of 0 stands for 65,536.
    uint16_t below(uint16_t count) {
        state_ = state_ * 134775813u + 1u;
        uint64_t range = count == 0 ? 65536u : count;
        return static_cast<uint16_t>((static_cast<uint64_t>(state_) * range) >> 32);
    }

private:
    uint32_t state_ = 0;
};

}  // namespace numora

#pragma once
// Uniform random numbers in inclusive ranges, from a generator with a 32-bit state.

#include <cstdint>

namespace numora {

struct Program;

// value := lo + a uniform draw in 0..hi-lo, the count hi-lo+1 taken in 16 bits.
void randomInRange(Program& program, uint8_t& value, uint8_t lo, uint8_t hi);
void randomInRange(Program& program, int16_t& value, int16_t lo, int16_t hi);
void randomInRange(Program& program, uint16_t& value, uint16_t lo, uint16_t hi);
// Seeds the generator from the time of day: hour and minute low, second and hundredths high. Returns
// the seed, the same for every call within one tick of the clock.
uint32_t seedRandomFromClock(Program& program);

}  // namespace numora

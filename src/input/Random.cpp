/*
 * Draws values in inclusive ranges from the program's generator and seeds it from the time of day.
 */
#include "input/Random.h"

#include "platform/Platform.h"
#include "program/Program.h"

namespace numora {

void randomInRange(Program& program, uint8_t& value, uint8_t lo, uint8_t hi) {
    // Example: lo 3 and hi 7 draw below(5), 0..4, giving 3..7.
    value = static_cast<uint8_t>(lo + program.random.below(static_cast<uint16_t>(hi - lo + 1)));
}

void randomInRange(Program& program, int16_t& value, int16_t lo, int16_t hi) {
    value = static_cast<int16_t>(lo + program.random.below(static_cast<uint16_t>(hi - lo + 1)));
}

void randomInRange(Program& program, uint16_t& value, uint16_t lo, uint16_t hi) {
    value = static_cast<uint16_t>(lo + program.random.below(static_cast<uint16_t>(hi - lo + 1)));
}

uint32_t seedRandomFromClock(Program& program) {
    TimeOfDay time = program.machine.timeOfDay();
    uint32_t low = static_cast<uint32_t>(time.hour) << 8 | time.minute;
    uint32_t high = static_cast<uint32_t>(time.second) << 8 | time.hundredths;
    // Example: 13:05:42.07 gives low 0x0D05 and high 0x2A07, so the seed is 0x2A070D05.
    const uint32_t seed = high << 16 | low;
    program.random.seed(seed);
    return seed;
}

}  // namespace numora

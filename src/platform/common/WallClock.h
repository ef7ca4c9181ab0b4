#pragma once
// The computer's own clock, read once: today's local date and the time of day.

#include <cstdint>

namespace numora {

struct WallClock {
    int64_t day = 0;  // local date, in days since 1970-01-01
    uint64_t millisecondsSinceMidnight = 0;
};

WallClock readWallClock();

}  // namespace numora

/*
 * Reads the system clock once and splits it into a local day count and the milliseconds since
 * local midnight.
 */
#include "platform/common/WallClock.h"

#include <chrono>
#include <ctime>

#include "platform/Calendar.h"

namespace numora {

WallClock readWallClock() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceEpoch = now.time_since_epoch();
    uint64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    // tm_year counts from 1900 and tm_mon from 0. The milliseconds come from the same reading as
    // the seconds.
    return {daysFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}),
            ((local.tm_hour * 60ull + local.tm_min) * 60 + local.tm_sec) * 1000 + ms};
}

}  // namespace numora

#pragma once
// Dates of the proleptic Gregorian calendar as a count of days since 1970-01-01, both ways.

#include <cstdint>

namespace numora {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const CalendarDate&) const = default;
};

// Howard Hinnant's days_from_civil: exact for every date of the calendar.
constexpr int64_t daysFromDate(CalendarDate date) {
    const int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr CalendarDate dateFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// Whether the year, month and day name a real date.
constexpr bool isRealDate(CalendarDate date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && dateFromDays(daysFromDate(date)) == date;
}

// Monday is 0, Sunday 6; 1970-01-01 was a Thursday.
constexpr int weekdayOf(int64_t days) { return static_cast<int>(((days % 7) + 7 + 3) % 7); }

inline constexpr int64_t DaySeconds = 24 * 60 * 60;
// The day of a moment given in seconds since 1970-01-01 00:00, before 1970 too.
constexpr int64_t dayOfMoment(int64_t seconds) {
    return seconds >= 0 ? seconds / DaySeconds : (seconds - DaySeconds + 1) / DaySeconds;
}

static_assert(daysFromDate({2000, 3, 1}) == 11017 && dateFromDays(11017) == CalendarDate{2000, 3, 1});
static_assert(weekdayOf(daysFromDate({2026, 12, 14})) == 0);

}  // namespace numora

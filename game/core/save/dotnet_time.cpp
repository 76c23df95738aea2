/*
 * Converts between the wall clock, packed date-times and readable text. dateTimeNowLocal takes
 * time and UTC offset from one clock reading and passes them to dateTimeFromUnix, which clamps the
 * ticks and adds the kind. dateTimeText goes the other way, with the calendar date worked out by
 * integer arithmetic alone.
 */
#include "game/core/save/dotnet_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/wall_clock.h"

namespace dotnet {

std::int64_t dateTimeTicks(std::int64_t raw) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(raw) & kTicksMask); }

std::int64_t dateTimeFromUnix(std::int64_t unixTicks, std::int64_t utcOffsetSeconds, DateKind kind) {
    std::int64_t ticks = kUnixEpochTicks + unixTicks + utcOffsetSeconds * kTicksPerSecond;
    // Clamping must come before the kind is merged in: the sign bits of a negative count would
    // overwrite the kind.
    if (ticks < 0) ticks = 0;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (static_cast<std::uint64_t>(kind) << 62));
}

// C++ division drops the fraction toward zero, hence the correction for negative times: -150 ns
// gives -1 - 1 = -2 ticks.
std::int64_t dateTimeNowLocal() {
    // Through the game's one clock seam, so a replay gets the dates its recording saw.
    const silk::wall_clock::Reading now = silk::wall_clock::now();
    // Whole ticks toward the past, as the system clock's conversion takes them.
    const std::int64_t unixTicks = now.unixNanos / 100 - (now.unixNanos % 100 < 0 ? 1 : 0);
    return dateTimeFromUnix(unixTicks, now.utcOffsetSeconds, DateKind::Local);
}

std::string dateTimeText(std::int64_t raw) {
    const std::int64_t ticks = dateTimeTicks(raw);
    if (ticks > kMaxTicks) return "invalid";
    // Days since 0001-01-01 to a civil date (proleptic Gregorian), by eras of 400 years.
    std::int64_t z = ticks / kTicksPerDay + 306;  // shift to 0000-03-01
    // Years are counted from March here, so a leap day falls at the end of its year. For
    // 1970-01-01, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which gives day 1,
    // month 1 and year 369 + 1600 + 1.
    const std::int64_t era = z / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    std::int64_t inDay = ticks % kTicksPerDay;
    const std::int64_t fraction = inDay % kTicksPerSecond;
    inDay /= kTicksPerSecond;
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%07lld%s",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                  static_cast<long long>(inDay % 60), static_cast<long long>(fraction),
                  (static_cast<std::uint64_t>(raw) >> 62) == static_cast<std::uint64_t>(DateKind::Utc) ? "Z" : "");
    return text;
}

}  // namespace dotnet

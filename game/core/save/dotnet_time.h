#pragma once
// Date-times as .NET keeps them, the form the save file stores the first launch in: the low 62 bits
// count 100 ns ticks since 0001-01-01 00:00 (proleptic Gregorian), the top two bits are the kind.

#include <cstdint>
#include <string>

namespace dotnet {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
enum class DateKind : std::uint64_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date-time from 100 ns ticks since the Unix epoch (UTC) shifted by utcOffsetSeconds.
std::int64_t dateTimeFromUnix(std::int64_t unixTicks, std::int64_t utcOffsetSeconds, DateKind kind);
// Now, as local time with the Local kind.
std::int64_t dateTimeNowLocal();
// The ticks of a stored date-time, without its kind.
std::int64_t dateTimeTicks(std::int64_t raw);
// ISO 8601 with seven fraction digits; "Z" is added for the Utc kind. Ticks past the last date-time
// read as "invalid".
std::string dateTimeText(std::int64_t raw);

}  // namespace dotnet

#pragma once
// The save file's binary form: one SaveData record in the .NET binary serialization format
// (MS-NRBF), so a save written by the standard .NET serializer for a class of this shape loads here
// and ours loads there.
//
// The writer produces one fixed layout: header, library, the class with its eleven typed members (the
// member table of save_data.h, in its order), the scene name as an inline string object (id 3), the
// arrays as references to ids 4, 5 and 6, the three array records in that order, message end.
//
// The reader is not a general object deserializer. It accepts that one class and the variations the
// .NET writer can produce for it (other object ids, a null scene name, strings or arrays placed inline
// or referenced, any library name, arrays of any length) and checks every byte it relies on; anything
// else is refused with the offset and the reason. It never allocates more than the input could hold.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/save/save_data.h"

namespace nrbf {

// Our module name in the library record; any name is accepted on reading.
inline constexpr std::string_view kLibraryName = "Silkstrike, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// No save of a sane shape comes near this; a larger file is refused before it is read.
inline constexpr std::size_t kMaxSaveBytes = 1 << 20;

// Text that is not valid UTF-8 (the scene name can come from anywhere) is written with each stray
// byte replaced by U+FFFD, so that every file written here reads back.
std::string writeSaveData(const SaveData& record, std::string_view libraryName = kLibraryName);

// s with every byte that does not begin a valid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

struct ReadResult {
    std::optional<SaveData> record;
    std::string libraryName;
    std::string error;  // "at byte N: reason" when refused
    bool ok() const { return record.has_value(); }
};

ReadResult readSaveData(std::string_view bytes);

// Date-times as .NET keeps them: the low 62 bits count 100 ns ticks since 0001-01-01 00:00, the top
// two bits are the kind.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
enum class DateKind : std::uint64_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date-time from 100 ns ticks since the Unix epoch (UTC) shifted by utcOffsetSeconds.
std::int64_t dateTimeFromUnix(std::int64_t unixTicks, std::int64_t utcOffsetSeconds, DateKind kind);
// Now, as local time with the Local kind.
std::int64_t dateTimeNowLocal();
std::int64_t dateTimeTicks(std::int64_t raw);
// ISO 8601 with seven fraction digits; "Z" is added for the Utc kind. Ticks past the last date-time
// read as "invalid".
std::string dateTimeText(std::int64_t raw);

}  // namespace nrbf

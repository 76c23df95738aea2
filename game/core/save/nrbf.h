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

struct ReadResult {
    std::optional<SaveData> record;
    std::string libraryName;
    std::string error;  // "at byte N: reason" when refused
    bool ok() const { return record.has_value(); }
};

ReadResult readSaveData(std::string_view bytes);

}  // namespace nrbf

#pragma once
// A SaveData record as one JSON object, for people and tools: the keys are the eleven member names,
// plus "firstLaunchDateText" (the date in ISO form, for reading only; the raw value decides).
// Floats are written so that they read back to the same bits: finite ones as the shortest decimal
// that does, the others (NaN, infinities) as a string of their bits, "0x7FC00000".

#include <optional>
#include <string>
#include <string_view>

#include "game/core/save/save_data.h"

std::string saveDataToJson(const SaveData& record);

// Refuses (nullopt, with the reason in *error) anything but an object with exactly those keys and
// values of the members' types and ranges.
std::optional<SaveData> saveDataFromJson(std::string_view text, std::string* error);

// One float as the JSON text above.
std::string floatJsonText(float value);

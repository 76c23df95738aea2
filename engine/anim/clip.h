#pragma once
// A clip: key poses per bone over a fixed length, plus timed events. Keys are offsets from the rig's bind
// pose (position added to the bind position, rotation applied after the bind rotation), so one clip fits
// every rig of its skeleton whatever the proportions. Rotations are written as Euler degrees and slerped.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/anim/anim_file.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace silk {

struct PositionKey {
    float time = 0;
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

struct Track {
    std::string bone;
    std::vector<PositionKey> position;  // empty: the bone keeps its position
    std::vector<RotationKey> rotation;  // empty: the bone keeps its rotation
};

// The optional argument of an event's operation.
using EventArg = std::variant<std::monostate, int, float, std::string>;

struct ClipEvent {
    float time = 0;
    std::string operation;
    EventArg arg;
};

enum class Interpolation { Linear, Smooth };

class Clip {
public:
    std::string name;
    std::string skeleton;
    float length = 1;
    bool loop = false;
    Interpolation interpolation = Interpolation::Smooth;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    int trackIndex(std::string_view bone) const;
    // Samples at a time inside [0, length]; outside the keys the nearest key holds.
    Vector3 position(const Track& track, float time) const;
    Quaternion rotation(const Track& track, float time) const;

    // Reads a clip file's JSON; null after logging every mistake.
    static std::shared_ptr<const Clip> fromJson(const animfile::Json& j, std::string name, animfile::Checker& check);
};

}  // namespace silk

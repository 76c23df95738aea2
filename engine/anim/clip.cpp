/*
 * Builds a Clip from JSON and samples its tracks at a given time. Clip::fromJson reads fields,
 * tracks and events in one pass, gathers mistakes in the Checker and gives out a clip only if
 * there were none. The sampling code leans on that: locate needs a non-empty key list with rising
 * times, which readKeys enforces. Rotation keys are written as Euler degrees but stored as
 * quaternions, so checks on the written angles happen during loading.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace silk {

using animfile::item;

// A linear search by exact name; if two tracks had the same bone, the first would win.
int Clip::trackIndex(std::string_view bone) const {
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].bone == bone) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Index of the key at or before `time` and the blend towards the next one.
template <class Key>
std::pair<size_t, float> locate(const std::vector<Key>& keys, float time, Interpolation interpolation) {
    // Times outside the keys hold the nearest end key. This also rejects the end for the search
    // below, so a next key exists whenever the blend is above 0. With keys at 0, 1 and 2, time
    // 1.25 gives index 1 and blend 0.25, which Smooth eases to 0.0625 * 2.5 = 0.15625.
    if (time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    float span = keys[i + 1].time - keys[i].time;
    float t = span > 0 ? (time - keys[i].time) / span : 1.0f;
    if (interpolation == Interpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return {i, t};
}

}  // namespace

Vector3 Clip::position(const Track& track, float time) const {
    // A track may carry only one of the two channels; the missing one samples as zero here and as
    // identity in rotation(). A caller that must tell this from a real key has to look at the
    // track's own list.
    if (track.position.empty()) return {};
    auto [i, t] = locate(track.position, time, interpolation);
    // Must return before the next key is touched: at the last key the blend is 0 and i + 1 lies
    // past the end.
    if (t <= 0.0f) return track.position[i].value;
    return Vector3::lerpUnclamped(track.position[i].value, track.position[i + 1].value, t);
}

Quaternion Clip::rotation(const Track& track, float time) const {
    if (track.rotation.empty()) return Quaternion::identity();
    auto [i, t] = locate(track.rotation, time, interpolation);
    if (t <= 0.0f) return track.rotation[i].value;
    return Quaternion::slerp(track.rotation[i].value, track.rotation[i + 1].value, t);
}

namespace {

struct RawKey {
    float time;
    Vector3 value;
};

// Reads one channel's keys and reports as many faults as it can. Malformed keys are skipped, while
// keys with a bad time are kept; either way the Checker has failed, so fromJson discards the
// result.
std::vector<RawKey> readKeys(const animfile::Json& keys, float length, const std::string& where,
                             animfile::Checker& check) {
    std::vector<RawKey> out;
    if (!keys.is_array() || keys.empty()) {
        check.error(where, "must be a non-empty array of [time, [x, y, z]]");
        return out;
    }
    for (const auto& k : keys) {
        float time = 0;
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            check.error(where, "each key must be [time, [x, y, z]]");
            continue;
        }
        if (!animfile::Checker::finite(k[0], time)) {
            check.error(where, "key time must be a finite number, got " + k[0].dump());
            continue;
        }
        RawKey key{time, check.vector3(k[1], where)};
        // The small margin forgives rounding in a key meant for the very end: with length 1, a key
        // at 1.00005 passes and one at 1.001 does not.
        if (key.time < 0 || key.time > length + 1e-4f) {
            check.error(where, "key at " + std::to_string(key.time) + " lies outside the clip's length");
        }
        // Equal times are refused too, so neighbouring keys have a span above zero to divide by in
        // locate.
        if (!out.empty() && key.time <= out.back().time) check.error(where, "key times must increase");
        out.push_back(key);
    }
    return out;
}

EventArg readArg(const animfile::Json& e, const std::string& where, animfile::Checker& check) {
    if (!e.contains("arg")) return std::monostate{};
    const auto& a = e["arg"];
    int n = 0;
    float f = 0;
    // A whole number too large for an int is refused, not taken as a float.
    if (animfile::Checker::whole(a, n)) return n;
    // Reached when the value is no int. 2.5 and 3.0 become floats, since JSON keeps 3.0 as a
    // float, while 3000000000 is a whole number and falls through to the error.
    if (!a.is_number_integer() && animfile::Checker::finite(a, f)) return f;
    if (a.is_string()) return a.get<std::string>();
    check.error(where, "'arg' must be a whole number, a finite number or a string");
    return std::monostate{};
}

}  // namespace

std::shared_ptr<const Clip> Clip::fromJson(const animfile::Json& j, std::string name, animfile::Checker& check) {
    if (!check.isObject(j, "")) return nullptr;
    check.onlyKeys(j, {"skeleton", "length", "loop", "interpolation", "tracks", "events"}, "");
    auto clip = std::make_shared<Clip>();
    clip->name = std::move(name);
    clip->skeleton = check.string(j, "skeleton", "");
    // A missing length reads as 0, so keys and events later than the margin are then reported as
    // outside the clip as well.
    clip->length = check.number(j, "length", "");
    if (!(clip->length > 0)) check.error("'length'", "must be above 0");
    clip->loop = check.boolean(j, "loop", "", false);
    std::string interp = check.string(j, "interpolation", "", std::string("smooth"));
    if (interp == "linear") {
        clip->interpolation = Interpolation::Linear;
    } else if (interp != "smooth") {
        check.error("'interpolation'", "must be 'smooth' or 'linear'");
    }

    if (check.has(j, "tracks")) {
        const animfile::Json& tracks = j["tracks"];
        if (!tracks.is_object()) check.error("'tracks'", "must be an object of bone name to keys");
        // A named static rather than a temporary, because items() only refers to the object it
        // walks, which must outlive the loop.
        static const animfile::Json kNone = animfile::Json::object();
        for (const auto& [bone, t] : (tracks.is_object() ? tracks : kNone).items()) {
            std::string where = item("track", bone);
            if (!check.isObject(t, where)) continue;
            check.onlyKeys(t, {"position", "rotation"}, where);
            Track track;
            track.bone = bone;
            if (t.contains("position")) {
                for (const RawKey& k : readKeys(t["position"], clip->length, where + " / 'position'", check)) {
                    track.position.push_back({k.time, k.value});
                }
            }
            if (t.contains("rotation")) {
                auto keys = readKeys(t["rotation"], clip->length, where + " / 'rotation'", check);
                for (size_t i = 0; i < keys.size(); ++i) {
                    // Slerp takes the short way round, so a turn of half a circle or more between two keys
                    // would play backwards; the author must split it.
                    if (i > 0) {
                        // Compares the written angles axis by axis, since a quaternion no longer
                        // shows how far the turn went: 0 and 360 degrees are the same rotation. A
                        // step from 0 to 179 passes and one from 0 to 180 is refused.
                        for (int a = 0; a < 3; ++a) {
                            if (std::fabs(keys[i].value[a] - keys[i - 1].value[a]) >= 180.0f) {
                                check.error(where + " / 'rotation'", "turn of 180 degrees or more between keys at " +
                                                                         std::to_string(keys[i - 1].time) + " and " +
                                                                         std::to_string(keys[i].time) +
                                                                         "; add a key in between");
                                // One error per pair of keys is enough, even if several axes turn
                                // too far.
                                break;
                            }
                        }
                    }
                    track.rotation.push_back({keys[i].time, Quaternion::euler(keys[i].value)});
                }
            }
            clip->tracks.push_back(std::move(track));
        }
    }

    if (check.has(j, "events")) {
        if (!j["events"].is_array()) check.error("'events'", "must be an array");
        int index = 0;
        for (const auto& e : j["events"].is_array() ? j["events"] : animfile::Json::array()) {
            // The number goes up before the entry is checked, so it matches the place in the
            // array, counted from 0, even after bad entries.
            std::string where = item("event", animfile::ordinal(index++));
            if (!check.isObject(e, where)) continue;
            check.onlyKeys(e, {"time", "operation", "arg"}, where);
            ClipEvent ev;
            ev.time = check.number(e, "time", where);
            if (ev.time < 0 || ev.time > clip->length + 1e-4f) check.error(where, "time lies outside the clip's length");
            ev.operation = check.string(e, "operation", where);
            if (ev.operation.empty()) check.error(where, "operation name is empty");
            ev.arg = readArg(e, where, check);
            clip->events.push_back(std::move(ev));
        }
        // Events may be listed in any order in the file. The stable sort puts them in time order
        // and keeps events at the same time in the order they were written.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // Asks about the whole Checker, so an error logged on it before this call, not just one found
    // here, also yields null.
    if (!check.ok()) return nullptr;
    return clip;
}

}  // namespace silk

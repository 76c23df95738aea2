// The animation files (rigs, clips, controllers, overrides): whatever a file holds, its reader either
// adds a whole asset and logs no error, or adds nothing and logs at least one error naming the file,
// never both and never neither; and what it adds holds together (bones hang from earlier bones, key
// times rise inside the clip, transitions lead to states of their layer, no number is infinite, ...).
//
// One target for the four readers: they share the checker and the JSON, and a controller or an override
// only gets past its references with the shipped rigs, clips and controllers loaded, which every input
// reads against. The first byte picks the reader (its value modulo 4: '0' rig, '1' clip, '2' controller,
// '3' override), so a mutation of that byte hands one kind's file to another reader.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

using silk::AnimationLibrary;

enum Kind { kRig, kClip, kController, kOverride };
constexpr const char* kFiles[] = {"rigs/fuzz.json", "clips/fuzz.json", "controllers/fuzz.json",
                                  "controllers/fuzz.override.json"};

// Small files of every kind (a rig of a skeleton of its own; a clip, a controller and an override over
// the shipped drone's): a mutation lands on one of their values far more often than on one somewhere in
// a shipped file.
void writeSmallSeeds(const std::string& dir) {
    fuzz::writeFile(dir, "small_rig.json", R"(0{"skeleton": "fuzzbot", "motionScale": 0.5,
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "position": [0, 1, 0], "rotation": [0, 90, 0]}],
 "slots": [{"name": "skin", "color": [1, 0.5, 0, 1]}],
 "parts": [{"bone": "arm", "kind": "capsule", "size": [0.2, 1, 0.2], "offset": [0, 0.5, 0], "rotation": [0, 0, 45], "slot": "skin", "group": "extra"}]})");
    fuzz::writeFile(dir, "small_clip.json", R"(1{"skeleton": "drone", "length": 1, "loop": true, "interpolation": "linear",
 "tracks": {"body": {"position": [[0, [0, 0, 0]], [1, [0, 1, 0]]], "rotation": [[0, [0, 0, 0]], [0.5, [0, 170, 0]]]}},
 "events": [{"time": 0.5, "operation": "Fire", "arg": 2}, {"time": 0.25, "operation": "Say", "arg": "x"}, {"time": 1, "operation": "Go", "arg": 0.5}]})");
    fuzz::writeFile(dir, "small_controller.json", R"(2{"skeleton": "drone",
 "parameters": {"fire": "trigger", "on": {"type": "flag", "default": true}, "speed": {"type": "number", "default": 2}, "mode": {"type": "integer", "default": 1}},
 "layers": [{"name": "base", "weight": 0.5, "blend": "additive", "mask": ["body"], "default": "fire",
   "states": [{"name": "hover", "clip": "drone_hover", "speedParameter": "speed", "loop": false}, {"name": "fire", "clip": "drone_fire", "speed": 2}, {"name": "still"}],
   "transitions": [{"from": "any", "to": "fire", "when": ["fire", "!on"], "restart": true},
                   {"from": "fire", "to": "hover", "when": ["speed > 1.5", "mode == 2", "mode != 3", "mode < 4"], "exitTime": 0.9, "duration": 0.2, "offset": 0.5}]}]})");
    fuzz::writeFile(dir, "small_override.json", R"(3{"controller": "drone", "clips": {"drone_fire": "drone_hover"}})");
}

// Every shipped file as the reader of its kind takes it.
void writeSeeds(const std::string& dir) {
    namespace fs = std::filesystem;
    writeSmallSeeds(dir);
    for (const char* folder : {"rigs", "clips", "controllers"}) {
        std::error_code ec;
        for (fs::directory_iterator it(std::string(SILK_SOURCE_ASSET_DIR "/") + folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (it->path().extension() != ".json") continue;
            const bool isOverride = file.ends_with(".override.json");
            const char kind = folder[0] == 'r' ? '0' : folder[0] == 'c' && folder[1] == 'l' ? '1' : isOverride ? '3' : '2';
            fuzz::writeFile(dir, std::string(folder) + "_" + file, std::string(1, kind) + fuzz::readFile(it->path().string()));
        }
    }
}

const AnimationLibrary& shipped() {
    static const AnimationLibrary* library = [] {
        auto* l = new AnimationLibrary;
        fuzz::require(l->loadAll(SILK_SOURCE_ASSET_DIR), "the shipped animation files do not load");
        return l;
    }();
    return *library;
}

// A number past a float's range reads as infinity; no reader has a use for one.
bool finite(float v) { return std::isfinite(v); }
bool finite(silk::Vector3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }

void checkRig(const silk::Rig& rig) {
    fuzz::require(!rig.bones.empty() && rig.bones[0].parent == -1, "a rig without a root bone first");
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const int parent = rig.bones[i].parent;
        fuzz::require(i == 0 || (parent >= 0 && static_cast<size_t>(parent) < i), "a bone hangs from no earlier bone");
        fuzz::require(rig.boneIndex(rig.bones[i].name) == static_cast<int>(i), "a bone name used twice");
        fuzz::require(rig.isUnder(static_cast<int>(i), 0), "a bone outside the root's hierarchy");
        fuzz::require(finite(rig.bones[i].position), "a bone at an infinite place");
    }
    for (const silk::RigPart& p : rig.parts) {
        fuzz::require(p.bone >= 0 && static_cast<size_t>(p.bone) < rig.bones.size(), "a part on no bone");
        fuzz::require(rig.slotIndex(p.slot) >= 0, "a part in no slot");
        fuzz::require(p.size.x > 0 && p.size.y > 0 && p.size.z > 0, "a part without a positive size");
        fuzz::require(finite(p.size) && finite(p.offset), "a part of infinite size or place");
    }
    fuzz::require(rig.motionScale > 0 && finite(rig.motionScale), "a rig's motion scale not above 0, or infinite");
    fuzz::require(rig.modelSpace(rig.bindPose()).size() == rig.bones.size(), "a pose of another size than its rig");
    (void)rig.groups();
}

template <class Key>
void checkTimes(const std::vector<Key>& keys, float length) {
    for (size_t i = 0; i < keys.size(); ++i) {
        fuzz::require(keys[i].time >= 0 && keys[i].time <= length + 1e-4f, "a key outside its clip's length");
        fuzz::require(i == 0 || keys[i - 1].time < keys[i].time, "key times that do not rise");
    }
}

void checkClip(const silk::Clip& clip, const AnimationLibrary& library) {
    fuzz::require(clip.length > 0 && finite(clip.length), "a clip's length not above 0, or infinite");
    for (const silk::Track& t : clip.tracks) {
        fuzz::require(library.hasBone(clip.skeleton, t.bone), "a track of a bone its skeleton lacks");
        checkTimes(t.position, clip.length);
        checkTimes(t.rotation, clip.length);
        for (const silk::PositionKey& k : t.position) fuzz::require(finite(k.value), "a position key at an infinite place");
        // Sampled everywhere a player asks: before, between and after the keys.
        for (float at : {0.0f, clip.length * 0.37f, clip.length, clip.length * 2}) {
            (void)clip.position(t, at);
            const silk::Quaternion q = clip.rotation(t, at);
            fuzz::require(std::fabs(std::sqrt(q.sqrNorm()) - 1.0f) < 1e-3f, "a clip samples a rotation that is no rotation");
        }
    }
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const silk::ClipEvent& e = clip.events[i];
        fuzz::require(e.time >= 0 && e.time <= clip.length + 1e-4f && !e.operation.empty(), "an event outside its clip or without an operation");
        fuzz::require(i == 0 || clip.events[i - 1].time <= e.time, "events out of time order");
    }
}

void checkController(const silk::Controller& c) {
    const auto paramOk = [&](int p) { return p >= 0 && static_cast<size_t>(p) < c.parameters.size(); };
    fuzz::require(!c.layers.empty(), "a controller without layers");
    for (const silk::ParamInfo& p : c.parameters) fuzz::require(finite(p.number), "a number parameter of infinite default");
    for (const silk::AnimLayer& l : c.layers) {
        const int states = static_cast<int>(l.states.size());
        fuzz::require(states > 0 && l.defaultState >= 0 && l.defaultState < states, "a layer's default is none of its states");
        fuzz::require(l.weight >= 0 && l.weight <= 1, "a layer's weight outside [0, 1]");
        for (const silk::AnimState& s : l.states) {
            fuzz::require(s.clipName.empty() == !s.clip, "a state's clip name and clip disagree");
            fuzz::require(finite(s.speed), "a state of infinite speed");
            fuzz::require(!s.clip || s.clip->skeleton == c.skeleton, "a state plays a clip of another skeleton");
            fuzz::require(s.speedParam == -1 || (paramOk(s.speedParam) && c.parameters[s.speedParam].kind == silk::ParamKind::Number),
                          "a state's speed follows no number parameter");
        }
        bool ownSeen = false;
        for (const silk::Transition& t : l.transitions) {
            fuzz::require(t.from >= -1 && t.from < states && t.to >= 0 && t.to < states, "a transition between states its layer lacks");
            fuzz::require(t.from >= 0 || !ownSeen, "an any-state transition after a state's own");
            ownSeen = ownSeen || t.from >= 0;
            fuzz::require(t.duration >= 0 && finite(t.duration) && t.offset >= 0 && t.offset <= 1 &&
                              (!t.hasExitTime || (t.exitTime >= 0 && finite(t.exitTime))),
                          "a transition's times out of range");
            for (const silk::Condition& cond : t.conditions) fuzz::require(paramOk(cond.param), "a condition on no parameter");
        }
    }
    (void)c.clipNames();
}

void checkOverride(const silk::OverrideController& o) {
    fuzz::require(o.controller() != nullptr, "an override of no controller");
    for (const auto& [original, clip] : o.replacements()) {
        fuzz::require(o.controller()->playsClip(original), "an override of a clip its controller does not play");
        fuzz::require(clip && clip->skeleton == o.controller()->skeleton, "an override plays a clip of another skeleton");
    }
}

// What a reader added is in the library, whole; what it refused is not.
template <class Asset, class Check>
void expectIn(bool added, const std::shared_ptr<Asset>& asset, Check check) {
    fuzz::require(added == (asset != nullptr), added ? "an added file missing from the library" : "a refused file in the library");
    if (asset) check(*asset);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    (void)shipped();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<Kind>(data[0] % 4);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = kFiles[kind];

    AnimationLibrary library = shipped();
    silk::log::Capture log;
    bool added = false;
    switch (kind) {
        case kRig: added = library.addRig("fuzz", text, file); break;
        case kClip: added = library.addClip("fuzz", text, file); break;
        case kController: added = library.addController("fuzz", text, file); break;
        case kOverride: added = library.addOverride("fuzz", text, file); break;
    }
    int errors = 0;
    for (const silk::log::Entry& e : log.entries()) {
        if (e.level != silk::log::Level::Error) continue;
        ++errors;
        fuzz::require(e.text.starts_with("anim: " + file + ": "), "an error that does not name the file");
    }
    fuzz::require(added != (errors > 0), added ? "a file added with errors" : "a file refused without an error");
    // SILK_FUZZ_SHOW=1 prints why an input is refused: for checking that seeds load.
    static const bool show = std::getenv("SILK_FUZZ_SHOW") != nullptr;
    if (show && !added) std::fprintf(stderr, "refused: %s\n", log.entries().front().text.c_str());

    switch (kind) {
        case kRig: expectIn(added, library.rig("fuzz"), checkRig); break;
        case kClip: expectIn(added, library.clip("fuzz"), [&](const silk::Clip& c) { checkClip(c, library); }); break;
        case kController: expectIn(added, library.controller("fuzz"), checkController); break;
        case kOverride: expectIn(added, library.makeOverride("fuzz"), checkOverride); break;
    }
    return 0;
}

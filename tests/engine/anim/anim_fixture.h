#pragma once
// A three-bone rig and a handful of tiny clips, small enough that expected poses can be worked out by hand.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/library.h"
#include "engine/anim/player.h"
#include "engine/core/log.h"

namespace silk::animtest {

inline constexpr const char* kRig = R"({
  "skeleton": "tiny",
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "position": [0, 1, 0] },
    { "name": "arm", "parent": "body", "position": [0.5, 0, 0] }
  ],
  "slots": [ { "name": "skin", "color": [1, 0.5, 0.2] } ],
  "parts": [ { "bone": "body", "kind": "box", "size": [0.4, 0.6, 0.2], "slot": "skin" } ]
})";

// Clips: "flat" holds body and arm at rest, "tilt" bends the body 90 degrees about X, "wave" turns the arm
// 0 -> 90 about Z over a looping second, "raise" lifts the body 1 unit over 2 seconds, "walk" carries the
// root 2 units along Z per looping second, "turn" walks 1 unit forward while turning 90 degrees, "ping"
// fires Step(1) at 0.25 and Step(2) at 0.75 on every loop, "once" fires End at its last instant.
inline void addClips(AnimationLibrary& lib) {
    auto add = [&](const char* name, const char* text) {
        ASSERT_TRUE(lib.addClip(name, text, std::string(name) + ".json")) << name;
    };
    add("flat", R"({ "skeleton": "tiny", "length": 1, "loop": true,
        "tracks": { "body": { "rotation": [[0, [0, 0, 0]]] }, "arm": { "rotation": [[0, [0, 0, 0]]] } } })");
    add("tilt", R"({ "skeleton": "tiny", "length": 1, "loop": true,
        "tracks": { "body": { "rotation": [[0, [90, 0, 0]]] } } })");
    add("wave", R"({ "skeleton": "tiny", "length": 1, "loop": true, "interpolation": "linear",
        "tracks": { "arm": { "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 45]], [1, [0, 0, 90]]] } } })");
    add("raise", R"({ "skeleton": "tiny", "length": 2, "interpolation": "linear",
        "tracks": { "body": { "position": [[0, [0, 0, 0]], [2, [0, 1, 0]]] } } })");
    add("walk", R"({ "skeleton": "tiny", "length": 1, "loop": true, "interpolation": "linear",
        "tracks": { "root": { "position": [[0, [0, 0, 0]], [1, [0, 0, 2]]] } } })");
    add("turn", R"({ "skeleton": "tiny", "length": 1, "interpolation": "linear",
        "tracks": { "root": { "position": [[0, [0, 0, 0]], [1, [0, 0, 1]]],
                              "rotation": [[0, [0, 0, 0]], [0.5, [0, 45, 0]], [1, [0, 90, 0]]] } } })");
    add("ping", R"({ "skeleton": "tiny", "length": 1, "loop": true,
        "events": [ { "time": 0.75, "operation": "Step", "arg": 2 }, { "time": 0.25, "operation": "Step", "arg": 1 } ] })");
    add("once", R"({ "skeleton": "tiny", "length": 0.5,
        "events": [ { "time": 0.5, "operation": "End" }, { "time": 0, "operation": "Begin", "arg": "go" } ] })");
}

// A library holding the rig and the clips; controllers are added per test.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        ASSERT_TRUE(lib.addRig("tiny", kRig, "tiny.json"));
        addClips(lib);
    }
    void TearDown() override { log::setEcho(true); }

    std::unique_ptr<AnimationPlayer> play(const char* controllerJson) {
        EXPECT_TRUE(lib.addController("c", controllerJson, "c.json"));
        auto c = lib.controller("c");
        if (!c) return nullptr;
        return std::make_unique<AnimationPlayer>(lib.rig("tiny"), c, "Test/Model");
    }

    AnimationLibrary lib;
};

// Angle in degrees of a bone's local rotation away from its bind rotation.
inline float turned(const AnimationPlayer& p, int bone) {
    return Quaternion::angle(p.pose()[bone].rotation, p.rig().bones[bone].rotation);
}

}  // namespace silk::animtest

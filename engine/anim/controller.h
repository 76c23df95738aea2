#pragma once
// An animation controller, read from a data file: parameters, and layers of states joined by transitions.
//
//   { "skeleton": "humanoid",
//     "parameters": { "shoot": "trigger", "isDead": "flag", "throwSpeed": { "type": "number", "default": 1 } },
//     "layers": [ { "name": "base", "weight": 1, "blend": "override", "mask": ["chest"], "default": "idle",
//                   "states": [ { "name": "idle", "clip": "idle" },
//                               { "name": "shoot", "clip": "shoot", "speedParameter": "throwSpeed" } ],
//                   "transitions": [ { "from": "any", "to": "shoot", "when": ["shoot", "!isDead"], "duration": 0.1 },
//                                    { "from": "shoot", "to": "idle", "exitTime": 0.9, "duration": 0.2 } ] } ] }
//
// Conditions: "name" (trigger set, or flag true), "!name" (flag false), "name > 1.5" / "name < 1.5" (number
// or integer), "name == 2" / "name != 2" (integer). A transition fires when all its conditions hold and, if
// it has an exit time, once the state has played that far (normalised: 1 is one full play of the clip;
// below 1 on a looping state it is checked at that point of every loop). Triggers it tests are consumed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_file.h"
#include "engine/anim/clip.h"
#include "engine/anim/parameters.h"

namespace silk {

enum class CondOp { IsSet, IsFalse, Greater, Less, Equals, NotEquals };

struct Condition {
    int param = -1;
    CondOp op = CondOp::IsSet;
    float value = 0;  // integers are compared exactly after rounding this
    std::string text;  // as written, for messages
};

struct Transition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0.1f;  // cross-fade, seconds
    float offset = 0;       // normalised start time in the destination
    bool restart = false;   // an any-state transition may re-enter the state it leads to
};

struct AnimState {
    std::string name;
    std::string clipName;  // empty: plays nothing (the pose below shows through)
    std::shared_ptr<const Clip> clip;
    float speed = 1;
    int speedParam = -1;  // a number parameter multiplying `speed`
    int loop = -1;        // -1: as the clip says; 0 or 1: overridden
    bool loops() const { return loop >= 0 ? loop == 1 : (clip && clip->loop); }
};

enum class LayerBlend { Override, Additive };

struct AnimLayer {
    std::string name;
    float weight = 1;
    LayerBlend blend = LayerBlend::Override;
    std::vector<std::string> mask;  // bones (and everything below them) the layer moves; empty: all
    std::vector<AnimState> states;
    int defaultState = 0;
    std::vector<Transition> transitions;  // in priority order; any-state ones are checked first

    int stateIndex(std::string_view name) const;
};

class Controller {
public:
    std::string name;
    std::string skeleton;
    std::vector<ParamInfo> parameters;
    std::vector<AnimLayer> layers;

    int parameterIndex(std::string_view name) const;
    int layerIndex(std::string_view name) const;
    // Every distinct clip name the states play.
    std::vector<std::string> clipNames() const;
    // Whether some state plays the clip of that name (without building the list).
    bool playsClip(std::string_view name) const;

    // What a controller file may refer to: clips by name, and the bones of its skeleton (for masks).
    struct Refs {
        std::function<std::shared_ptr<const Clip>(std::string_view name)> clip;
        std::function<bool(std::string_view skeleton, std::string_view bone)> bone;
    };
    // Reads a controller file's JSON; null after logging every mistake.
    static std::shared_ptr<const Controller> fromJson(const animfile::Json& j, std::string name,
                                                      animfile::Checker& check, const Refs& refs);
};

}  // namespace silk

#pragma once
// Plays a controller on a rig: owns the parameter values and the state of every layer, and each update
// advances the states, takes at most one transition per layer, and produces
//   - the pose (local position and rotation of every bone),
//   - the clip events passed over during the update (operation name and argument), each once per pass,
//     also when a loop wraps and when one long step jumps over several,
//   - with root motion on, how far the root bone moved (the root bone itself then stays at its bind pose).
// A component wraps this later: it sets parameters, writes the pose to the bone transforms, calls the
// events' operations by name and moves its object by the root motion.
//
// Timing rules: transitions are checked at the start of an update, then the states advance. Any-state
// transitions may interrupt a cross-fade (it then fades on from the pose it had reached); a state's own
// transitions wait for the cross-fade into it to end. Layers of weight 0 still play but fire no events.
// Negative speeds play as 0.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/anim/override_controller.h"
#include "engine/anim/parameters.h"
#include "engine/anim/pose.h"
#include "engine/anim/rig.h"

namespace silk {

struct FiredEvent {
    std::string operation;
    EventArg arg;
    int layer = 0;
    std::string state;
    std::string clip;
};

class AnimationPlayer {
public:
    // `name` identifies the player in warnings (the component passes its object's path).
    AnimationPlayer(std::shared_ptr<const Rig> rig, std::shared_ptr<const Controller> controller, std::string name = {});

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const Rig& rig() const { return *rig_; }
    const std::shared_ptr<const Controller>& controller() const { return controller_; }
    const std::shared_ptr<OverrideController>& overrides() const { return overrides_; }

    // Another controller starts afresh (default states, default parameter values); the one already
    // playing changes nothing.
    void setController(std::shared_ptr<const Controller> controller);
    // Plays through `overrides`: when they wrap the controller already playing, states and parameters
    // carry on and only the clips change; otherwise their controller starts afresh. Null removes them.
    void setOverrides(std::shared_ptr<OverrideController> overrides);

    Parameters& parameters() { return params_; }
    const Parameters& parameters() const { return params_; }
    void setFlag(std::string_view name, bool value) { params_.setFlag(name, value); }
    void setNumber(std::string_view name, float value) { params_.setNumber(name, value); }
    void setInteger(std::string_view name, int value) { params_.setInteger(name, value); }
    void setTrigger(std::string_view name) { params_.setTrigger(name); }
    void resetTrigger(std::string_view name) { params_.resetTrigger(name); }
    void resetAllTriggers() { params_.resetAllTriggers(); }

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int layerIndex(std::string_view name) const { return controller_->layerIndex(name); }
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;

    void setRootMotion(bool on) { rootMotion_ = on; }
    bool rootMotion() const { return rootMotion_; }

    void update(float dt);

    const Pose& pose() const { return pose_; }
    const std::vector<FiredEvent>& events() const { return events_; }
    const RootMotion& rootMotionDelta() const { return rootDelta_; }

    // The state playing on a layer (the destination while cross-fading), and how far it has played
    // (1 = one full play of its clip).
    std::string_view stateName(int layer) const;
    bool isInState(int layer, std::string_view state) const { return stateName(layer) == state; }
    float normalizedTime(int layer) const;
    bool inTransition(int layer) const;
    // The clip the layer's state plays now, after overrides; null for an empty state.
    const Clip* currentClip(int layer) const;

private:
    struct Play {
        int state = -1;
        float time = 0;      // seconds into the current loop stretch (see `loops`)
        float prevTime = 0;  // `time` before the last advance
        long loops = 0;      // whole loops taken off both times to keep them small
        bool fresh = true;   // not advanced since it was entered
        bool lastFromStart = false;  // the last advance started on entry (its window includes the start)
        const Clip* clip = nullptr;  // the clip of the last advance, to rescale when an override swaps it
        RootMotion delta;
        bool hasRoot = false;  // the clip moves the root bone, so `delta` counts
    };
    struct LayerRun {
        Play cur;
        Play src;
        bool fading = false;
        bool srcFrozen = false;
        float fadeTime = 0;
        float fadeDuration = 0;
        float weight = 1;
        std::vector<char> mask;  // per bone: moved by this layer
        Pose frozen;             // the pose a cross-fade was interrupted at
        Pose lastResult;         // the layer's pose from the last evaluation, before its weight
    };
    struct Binding {
        std::shared_ptr<const Clip> keep;
        std::vector<int> bones;  // rig bone per track, -1 when the rig lacks it
    };

    void restart();
    const std::shared_ptr<const Clip>& clipOf(int layer, int state) const;
    float lengthOf(int layer, int state) const;
    const Binding& bind(const std::shared_ptr<const Clip>& clip);
    bool exitReached(int layer, const Transition& t) const;
    bool conditionsHold(const Transition& t) const;
    void checkTransitions(int layer);
    void start(int layer, const Transition& t);
    void advance(int layer, Play& play, float dt, bool fire);
    void fireEvents(int layer, const Play& play, const Clip& clip, float t0, float t1, bool fromStart);
    RootMotion rootMotionOf(const Clip& clip, const Binding& b, bool loops, float t0, float t1) const;
    void apply(int layer, const Play& play, Pose& pose);
    void evaluate();
    void warnOnce(const std::string& key, const std::string& text);

    std::string name_;
    std::shared_ptr<const Rig> rig_;
    std::shared_ptr<const Controller> controller_;
    std::shared_ptr<OverrideController> overrides_;
    Parameters params_;
    std::vector<LayerRun> layers_;
    bool rootMotion_ = false;
    Pose bind_;
    Pose pose_;
    Pose scratchResult_, scratchFrom_;
    std::vector<FiredEvent> events_;
    RootMotion rootDelta_;
    std::unordered_map<const Clip*, Binding> bindings_;
    std::set<std::string> warned_;
};

}  // namespace silk

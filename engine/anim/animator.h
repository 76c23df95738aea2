#pragma once
// The component that plays an animation controller on the bones under its object.
//
// Scene fields:
//   "controller"       controllers/NAME.json to play
//   "rig"              rigs/NAME.json the bones come from; empty: the only rig of the controller's
//                      skeleton, or the rig named like the skeleton
//   "override"         controllers/NAME.override.json to play through (optional; with no controller
//                      named, the override's own controller plays)
//   "applyRootMotion"  the root bone's movement moves this object instead of the bone
//   "speed"            multiplies the frame time (0 freezes, negative plays as 0)
//
// Bones are the descendants of this object named as the rig's bones (the nearest one wins when a name
// repeats). They are looked up once, on the first step, and held as handles; rebind() looks again after
// a model was rebuilt. Bones the rig has but the object lacks are reported once and left alone.
//
// Set-up is lazy: the controller is read on first use, so game code may set parameters before the
// animator's own creation call (another component's onCreate on a parent runs first) and fields set
// right after addComponent still count. A bad controller or rig is one error in the log; every call on
// such an animator then does nothing.
//
// Animation events call the operation they name on every component of this object that has it, enabled
// or not; when none has it, on the nearest parent that does. An event nobody takes is logged once per
// operation name.
//
// Disabling the component freezes the bones where they are (a ragdoll takes over from there);
// enabling it again carries on from the same state and parameters. Deactivating the object does the same.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/anim/override_controller.h"
#include "engine/anim/player.h"
#include "engine/core/describe.h"
#include "engine/data/asset.h"

namespace silk {

class AnimationLibrary;

class Animator : public Component {
public:
    static void describe(Describe<Animator>& d);

    std::string controllerName;
    std::string rigName;
    std::string overrideName;
    bool applyRootMotion = false;
    float speed = 1;

    // --- Parameters (unknown names and wrong kinds are logged once per name) ----------------------
    void setFlag(std::string_view name, bool value);
    void setNumber(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void resetAllTriggers();
    bool getFlag(std::string_view name) const;
    float getNumber(std::string_view name) const;
    int getInteger(std::string_view name) const;
    // The controller's parameters with their kinds (empty while nothing plays).
    const std::vector<ParamInfo>& parameters() const;

    // --- Layers and states ----------------------------------------------------------------------
    int layerCount() const;
    int layerIndex(std::string_view layerName) const;  // -1 when the controller has no such layer
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    // The state playing on a layer (the destination while cross-fading), how far it has played
    // (1 = one full play of its clip), and whether a cross-fade is under way.
    std::string_view stateName(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const { return stateName(layer) == state; }
    float normalizedTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    const Clip* currentClip(int layer = 0) const;

    // --- Controllers ----------------------------------------------------------------------------
    // Another controller from the library starts afresh (default states and parameter values) and drops
    // any override; the one already playing changes nothing. An unknown name is an error and keeps the
    // old controller playing.
    void setController(const std::string& name);
    // The controller playing (below any override), or null while nothing plays.
    std::shared_ptr<const Controller> controller() const;

    // The override the animator plays through. overrideController() makes one wrapping the running
    // controller when there is none, so `animator.overrideController()->set("jump", flip)` swaps a clip
    // in the running state at once. newOverrideController() always installs a fresh, empty one over the
    // running controller (states and parameters carry on). Null while nothing plays.
    std::shared_ptr<OverrideController> overrideController();
    std::shared_ptr<OverrideController> newOverrideController();
    // Installs `overrides`; ones made for another controller start that controller afresh. Null removes
    // the override.
    void setOverrideController(std::shared_ptr<OverrideController> overrides);
    // Shorthand by clip names from the library; false (logged) for an unknown clip.
    bool overrideClip(std::string_view original, std::string_view replacement);

    // Looks the bones up again on the next step (after the model under the object was rebuilt).
    void rebind() { bonesBound_ = false; }

    // True once the controller and rig are set up and playing.
    bool isPlaying() const;
    // The player itself, for what the component does not pass on (null while nothing plays).
    AnimationPlayer* player();

    // One step, as the Animators system calls it in the animate phase.
    void step(float dt);

    void onCreate() override;

private:
    void setTriggerOp(const std::string& name) { setTrigger(name); }
    void resetTriggerOp(const std::string& name) { resetTrigger(name); }
    bool ready() const;  // sets up on first use
    bool setUp();
    std::shared_ptr<const Rig> findRig(const AnimationLibrary& lib, const Controller& controller) const;
    const AnimationLibrary& library() const;
    void bindBones();
    void writePose();
    void moveByRootMotion();
    void deliverEvents();
    void deliver(const FiredEvent& event);
    void reportOnce(std::set<std::string, std::less<>>& seen, std::string_view key, const std::string& text);

    bool setUpDone_ = false;
    std::unique_ptr<AnimationPlayer> player_;
    std::vector<Ref<GameObject>> bones_;  // per rig bone; null when not found
    std::vector<char> boneFound_;         // found at the last binding (so a later loss means a rebuild)
    std::vector<char> boneReported_;      // missing and already reported
    bool bonesBound_ = false;
    std::set<std::string, std::less<>> eventsReported_;
};

// Clips as scene fields (a clip's file name, "jump", or its path, "clips/jump.json"), for game
// components that swap clips through an override controller. Loaded from the shared library.
using ClipAsset = Asset<const Clip>;
void registerAnimationAssetLoaders();

}  // namespace silk

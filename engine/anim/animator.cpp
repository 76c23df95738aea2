// The animator component: lazy set-up from the library, bone binding, pose, root motion and events.
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animators.h"
#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace silk {

namespace {

// parameters() returns a reference, so an animator that is not ready needs an empty list that
// outlives the call.
const std::vector<ParamInfo> kNoParameters;

// An event's argument in the form the operation takes. A missing argument passes as the kind's default,
// an extra one is dropped; numbers convert between int and float (a float only when it is whole).
bool toArg(const EventArg& in, ArgKind want, Arg& out) {
    // Must come before the type tests: with no argument all three pointers below would be null and
    // every kind but None would be refused.
    if (want == ArgKind::None || std::holds_alternative<std::monostate>(in)) {
        out = std::monostate{};
        return true;
    }
    const int* i = std::get_if<int>(&in);
    const float* f = std::get_if<float>(&in);
    const std::string* s = std::get_if<std::string>(&in);
    switch (want) {
        case ArgKind::Int:
            // The round trip through int detects a fraction: 2.0 becomes 2 and compares equal,
            // while 2.5 becomes 2, differs, and is refused.
            if (i) out = *i;
            else if (f && *f == static_cast<float>(static_cast<int>(*f))) out = static_cast<int>(*f);
            else return false;
            return true;
        case ArgKind::Float:
            if (f) out = *f;
            else if (i) out = static_cast<float>(*i);
            else return false;
            return true;
        case ArgKind::Bool:
            // Events carry no boolean of their own, so an int stands for one: 0 is false and any
            // other value true. A float is refused, even 1.0.
            if (!i) return false;
            out = *i != 0;
            return true;
        case ArgKind::String:
            if (!s) return false;
            out = *s;
            return true;
        case ArgKind::None: break;
    }
    return false;
}

std::string describeArg(const EventArg& a) {
    if (const int* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (const std::string* s = std::get_if<std::string>(&a)) return "\"" + *s + "\"";
    return "nothing";
}

}  // namespace

// The operation names given here are the ones deliver() looks up with findOp, so an event can set
// a trigger on its own animator or even switch its controller in the middle of delivery. Changing
// a string breaks the data that uses it, while the C++ method behind it can be renamed freely.
void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controllerName);
    d.field("rig", &Animator::rigName);
    d.field("override", &Animator::overrideName);
    d.field("applyRootMotion", &Animator::applyRootMotion);
    d.field("speed", &Animator::speed);
    // What scenes and animation events may call by name (one argument at most).
    d.op("setTrigger", &Animator::setTriggerOp);
    d.op("resetTrigger", &Animator::resetTriggerOp);
    d.op("resetAllTriggers", &Animator::resetAllTriggers);
    d.op("setController", &Animator::setController);
    d.op("rebind", &Animator::rebind);
}

SILK_COMPONENT(Animator);

void Animator::onCreate() { Animators::of(world()); }

// --- Set-up ------------------------------------------------------------------------------------

const AnimationLibrary& Animator::library() const {
    // An object outside a world, or in a world without an animator system, falls back to the
    // shared library, so names can still be looked up.
    if (World* w = gameObject().world())
        if (Animators* system = Animators::find(*w)) return system->library();
    return *Animators::sharedLibrary();
}

// Set-up is put off until something first asks, and that may be a const getter, hence the cast.
// The name fields are read at that moment; changing them directly afterwards has no effect until
// set-up runs again.
bool Animator::ready() const { return const_cast<Animator*>(this)->setUp(); }

bool Animator::setUp() {
    if (setUpDone_) return player_ != nullptr;
    // Set before the work, so a failed set-up counts as done: its error is logged once rather than
    // every step, and later calls just see the null player_.
    setUpDone_ = true;
    const AnimationLibrary& lib = library();
    const std::string who = "Animator on " + gameObject().path();

    std::shared_ptr<OverrideController> overrides;
    // The override is looked up first because it can supply the controller when none is named. An
    // unknown one is not fatal as long as controllerName is set.
    if (!overrideName.empty()) {
        overrides = lib.makeOverride(overrideName);
        if (!overrides)
            log::error(who, ": unknown override controller '", overrideName, "' (no controllers/", overrideName,
                       ".override.json); playing without it");
    }
    std::shared_ptr<const Controller> controller;
    if (!controllerName.empty()) {
        controller = lib.controller(controllerName);
        if (!controller) {
            log::error(who, ": unknown controller '", controllerName, "' (no controllers/", controllerName,
                       ".json); the animator does nothing");
            return false;
        }
    } else if (overrides) {
        controller = overrides->controller();
        // Fills in the name so that later messages, such as the one in setController, can say what
        // is playing.
        controllerName = controller->name;
    } else {
        log::error(who, ": no controller named; the animator does nothing");
        return false;
    }
    // Compares the controller objects, not their names. On a mismatch only the override is
    // dropped; the named controller still plays.
    if (overrides && overrides->controller() != controller) {
        log::error(who, ": override controller '", overrideName, "' is made for controller '",
                   overrides->controller()->name, "', not '", controllerName, "'; playing without it");
        overrides.reset();
    }
    // The rig comes last because, with no rigName, it is derived from the controller's skeleton.
    // Failing here leaves player_ null, which is what ready() reports as not ready.
    std::shared_ptr<const Rig> rig = findRig(lib, *controller);
    if (!rig) return false;
    player_ = std::make_unique<AnimationPlayer>(std::move(rig), std::move(controller), gameObject().path());
    if (overrides) player_->setOverrides(std::move(overrides));
    return true;
}

// An explicit rigName decides alone: if it is unknown the result is null, with no fall back to the
// skeleton search, and its skeleton is not compared with the controller's here.
std::shared_ptr<const Rig> Animator::findRig(const AnimationLibrary& lib, const Controller& controller) const {
    const std::string who = "Animator on " + gameObject().path();
    if (!rigName.empty()) {
        auto rig = lib.rig(rigName);
        if (!rig) log::error(who, ": unknown rig '", rigName, "' (no rigs/", rigName, ".json); the animator does nothing");
        return rig;
    }
    const std::string& skeleton = controller.skeleton;
    if (skeleton.empty()) {
        log::error(who, ": controller '", controller.name, "' names no skeleton, so the rig must be named");
        return nullptr;
    }
    // A rig named after its skeleton is taken as the default even when others share that skeleton.
    // With rigs "human" and "tall" both on skeleton "human", "human" is chosen and no ambiguity is
    // reported.
    if (auto rig = lib.rig(skeleton); rig && rig->skeleton == skeleton) return rig;
    std::vector<std::string> matches;
    for (const std::string& name : lib.rigNames())
        if (auto rig = lib.rig(name); rig && rig->skeleton == skeleton) matches.push_back(name);
    // Exactly one match is needed. None and several both end in an error and null, told apart only
    // by the message.
    if (matches.size() == 1) return lib.rig(matches.front());
    // Rigs of one skeleton differ in proportions and motion scale, so guessing would animate the
    // figure subtly wrong: ask for the rig instead.
    std::string list;
    for (const std::string& m : matches) list += (list.empty() ? "" : ", ") + m;
    if (matches.empty())
        log::error(who, ": no rig has skeleton '", skeleton, "' of controller '", controller.name, "'");
    else
        log::error(who, ": rigs ", list, " share skeleton '", skeleton, "' of controller '", controller.name,
                   "'; set the animator's rig");
    return nullptr;
}

// --- Parameters, layers, states ----------------------------------------------------------------

void Animator::setFlag(std::string_view name, bool value) {
    // Like the other setters, this sets the animator up if need be, so it works before the first
    // step. If set-up failed the value is dropped without a further message.
    if (ready()) player_->setFlag(name, value);
}
void Animator::setNumber(std::string_view name, float value) {
    if (ready()) player_->setNumber(name, value);
}
void Animator::setInteger(std::string_view name, int value) {
    if (ready()) player_->setInteger(name, value);
}
void Animator::setTrigger(std::string_view name) {
    if (ready()) player_->setTrigger(name);
}
void Animator::resetTrigger(std::string_view name) {
    if (ready()) player_->resetTrigger(name);
}
void Animator::resetAllTriggers() {
    if (ready()) player_->resetAllTriggers();
}
// The getters answer with a neutral value when there is no player: false, 0, an empty name or
// null. A caller cannot tell that from a real false or 0 without asking isPlaying().
bool Animator::getFlag(std::string_view name) const { return ready() && player_->parameters().flag(name); }
float Animator::getNumber(std::string_view name) const { return ready() ? player_->parameters().number(name) : 0.0f; }
int Animator::getInteger(std::string_view name) const { return ready() ? player_->parameters().integer(name) : 0; }
const std::vector<ParamInfo>& Animator::parameters() const {
    return ready() ? player_->parameters().infos() : kNoParameters;
}

int Animator::layerCount() const { return ready() ? player_->layerCount() : 0; }
// Here the neutral value is -1, since 0 is a valid layer index.
int Animator::layerIndex(std::string_view layerName) const { return ready() ? player_->layerIndex(layerName) : -1; }
void Animator::setLayerWeight(int layer, float weight) {
    if (ready()) player_->setLayerWeight(layer, weight);
}
float Animator::layerWeight(int layer) const { return ready() ? player_->layerWeight(layer) : 0.0f; }
std::string_view Animator::stateName(int layer) const { return ready() ? player_->stateName(layer) : std::string_view{}; }
float Animator::normalizedTime(int layer) const { return ready() ? player_->normalizedTime(layer) : 0.0f; }
bool Animator::isInTransition(int layer) const { return ready() && player_->inTransition(layer); }
const Clip* Animator::currentClip(int layer) const { return ready() ? player_->currentClip(layer) : nullptr; }
// True as soon as set-up has succeeded; a speed of 0 or a disabled object does not change it.
bool Animator::isPlaying() const { return ready(); }
AnimationPlayer* Animator::player() { return ready() ? player_.get() : nullptr; }

// --- Controllers and overrides -----------------------------------------------------------------

void Animator::setController(const std::string& name) {
    // Looked up before anything is changed, so an unknown name leaves the current controller,
    // override and player as they were.
    auto controller = library().controller(name);
    if (!controller) {
        log::error("Animator on ", gameObject().path(), ": unknown controller '", name, "' (no controllers/", name,
                   ".json); ", controllerName.empty() ? std::string("nothing") : "'" + controllerName + "'",
                   " keeps playing");
        return;
    }
    controllerName = name;
    // The named override belonged to the previous controller; left in place, the next setUp()
    // would look it up again and at best reject it as a mismatch.
    overrideName.clear();
    // An existing player is kept and only its controller replaced, so the rig is not searched for
    // again and the bound bones stay.
    if (player_) {
        player_->setController(std::move(controller));
        return;
    }
    // Not set up yet, or set up without a usable controller: this one gets its chance.
    setUpDone_ = false;
    setUp();
}

std::shared_ptr<const Controller> Animator::controller() const { return ready() ? player_->controller() : nullptr; }

// Creates and installs an override set when the player has none, so once the animator is ready the
// result can be edited straight away.
std::shared_ptr<OverrideController> Animator::overrideController() {
    if (!ready()) return nullptr;
    if (const auto& current = player_->overrides()) return current;
    return newOverrideController();
}

// Always replaces the installed set, unlike overrideController(), which returns the current one if
// there is one.
std::shared_ptr<OverrideController> Animator::newOverrideController() {
    if (!ready()) return nullptr;
    auto overrides = std::make_shared<OverrideController>(player_->controller());
    player_->setOverrides(overrides);
    return overrides;
}

void Animator::setOverrideController(std::shared_ptr<OverrideController> overrides) {
    if (ready()) player_->setOverrides(std::move(overrides));
}

bool Animator::overrideClip(std::string_view original, std::string_view replacement) {
    if (!ready()) return false;
    auto clip = library().clip(replacement);
    if (!clip) {
        log::error("Animator on ", gameObject().path(), ": unknown clip '", std::string(replacement), "' to play for '",
                   std::string(original), "'");
        return false;
    }
    // Not null here, because ready() was checked above and overrideController() makes a set when
    // none is installed.
    return overrideController()->set(original, std::move(clip));
}

// --- The step ----------------------------------------------------------------------------------

void Animator::step(float dt) {
    // The order matters. Bones are bound before the pose is written to them, the player is told
    // about root motion before it advances, and events go last so that operations see the object
    // already posed and moved, and may switch the controller without disturbing this step's pose.
    if (!ready()) return;
    if (!bonesBound_) bindBones();
    player_->setRootMotion(applyRootMotion);
    // Zero or negative speed freezes time instead of running it backwards. The update still runs
    // with 0, and the pose is still written. At speed 2 a dt of 0.016 advances the player by
    // 0.032.
    player_->update(speed > 0 ? dt * speed : 0.0f);
    writePose();
    if (applyRootMotion) moveByRootMotion();
    deliverEvents();
}

void Animator::bindBones() {
    bonesBound_ = true;
    const Rig& rig = player_->rig();
    const size_t n = rig.bones.size();
    bones_.assign(n, Ref<GameObject>{});
    boneFound_.assign(n, 0);
    // Resized rather than reassigned, unlike the two lists above, so marks survive a later binding
    // and a bone that is still missing is not reported again.
    boneReported_.resize(n, 0);
    // Breadth first, so where a name repeats (a prop hung on a hand may reuse one) the bone nearest
    // the animator's object wins.
    std::vector<const Transform*> queue;
    // The search starts at the children, so the animator's own object is never bound as a bone,
    // even if its name matches.
    for (int i = 0; i < transform().childCount(); ++i) queue.push_back(transform().child(i));
    // The queue grows while it is walked, so the loop goes by index and reads the size afresh;
    // iterators would be invalidated by push_back.
    for (size_t q = 0; q < queue.size(); ++q) {
        const Transform* t = queue[q];
        int bone = rig.boneIndex(t->gameObject().name());
        if (bone >= 0 && !boneFound_[bone]) {
            bones_[bone] = &t->gameObject();
            boneFound_[bone] = 1;
        }
        for (int i = 0; i < t->childCount(); ++i) queue.push_back(t->child(i));
    }
    std::string missing;
    for (size_t b = 0; b < n; ++b) {
        if (boneFound_[b] || boneReported_[b]) continue;
        boneReported_[b] = 1;
        missing += (missing.empty() ? "" : ", ") + rig.bones[b].name;
    }
    if (!missing.empty())
        log::error("Animator on ", gameObject().path(), ": rig '", rig.name, "' has bones the object lacks: ", missing,
                   "; they are left alone");
}

void Animator::writePose() {
    const Pose& pose = player_->pose();
    // Limits the loop to indices valid in both lists, should the pose and the bound bones differ
    // in length.
    const size_t n = std::min(pose.size(), bones_.size());
    for (size_t b = 0; b < n; ++b) {
        // Null has two meanings, told apart by boneFound_: never found, which is simply skipped,
        // or found and since destroyed, which asks for a new binding. The remaining bones are
        // still written in this step.
        GameObject* bone = bones_[b].get();
        if (!bone) {
            // A bone that was there is gone: the model was rebuilt, so look again next step.
            if (boneFound_[b]) bonesBound_ = false;
            continue;
        }
        Transform& t = bone->transform();
        // The pose drives position and rotation only; the bone's own local scale is passed back
        // unchanged.
        const BoneLocal& p = pose[b];
        // Unchanged bones are left untouched, so the subtree is not marked moved for nothing.
        if (t.localPosition() != p.position || t.localRotation() != p.rotation) t.setLocal(p.position, p.rotation, t.localScale());
    }
}

void Animator::moveByRootMotion() {
    const RootMotion& m = player_->rootMotionDelta();
    // Skips the transform write when the step produced no motion, so a figure standing still is
    // not marked as moved.
    if (m.position == Vector3{} && m.rotation == Quaternion::identity()) return;
    Transform& t = transform();
    // The delta is in the object's own frame as it stood before the step (scaled with it).
    Vector3 position = t.position() + t.transformVector(m.position);
    // Multiplying on the right turns the object about its own axes. Normalizing stops rounding
    // errors from building up, since each step's result is the next step's input. Both values are
    // computed before either is set, so the position uses the old rotation.
    Quaternion rotation = (t.rotation() * m.rotation).normalized();
    t.setPositionAndRotation(position, rotation);
}

void Animator::deliverEvents() {
    // By index and re-checked: an operation may switch the controller (which clears the list) or
    // deactivate the object, after which nothing more is delivered.
    for (size_t i = 0; player_ && i < player_->events().size(); ++i) {
        if (!isActiveAndEnabled()) return;
        // If three events are due and the first switches the controller, the cleared list has size
        // 0 when i reaches 1, so the other two are not delivered.
        deliver(player_->events()[i]);
    }
}

void Animator::deliver(const FiredEvent& event) {
    // Climbs from the animator's object towards the root and stops at the first object that has
    // the operation. On that object every component with it is called, not just the first; objects
    // further up are not asked.
    for (Transform* t = &transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        bool taken = false;
        // By index: an operation may add components to its own object.
        for (size_t c = 0; c < object.components().size(); ++c) {
            Component& target = *object.components()[c];
            const OpInfo* op = target.type().findOp(event.operation);
            if (!op) continue;
            // Set before the argument is converted, so a component that has the operation but
            // refuses the argument still ends the climb. The event is then reported as a wrong
            // argument, not as an unknown operation.
            taken = true;
            Arg arg;
            if (!toArg(event.arg, op->arg, arg)) {
                // The "arg:" prefix keeps this key apart from the bare operation name used below,
                // so one kind of report does not silence the other.
                reportOnce(eventsReported_, "arg:" + target.type().name + "." + event.operation,
                           "animation event " + event.operation + "(" + describeArg(event.arg) + ") of clip '" +
                               event.clip + "': " + target.type().name + "." + event.operation + " on " +
                               object.path() + " takes " + argKindName(op->arg) + "; not called");
                continue;
            }
            op->call(target, arg);
        }
        if (taken) return;
    }
    // Keyed by operation alone: if two clips fire the same unknown operation, only the first is
    // named in the log.
    reportOnce(eventsReported_, event.operation,
               "animation event " + event.operation + " of clip '" + event.clip + "' (state '" + event.state +
                   "'): no component of the object or its parents has that operation");
}

void Animator::reportOnce(std::set<std::string, std::less<>>& seen, std::string_view key, const std::string& text) {
    // The set's std::less<> lets find take the string_view directly, so a repeated problem, which
    // may recur on every loop of a clip, makes no string for the key.
    if (seen.find(key) != seen.end()) return;
    seen.emplace(key);
    log::error("Animator on ", gameObject().path(), ": ", text);
}

// --- Clips as scene fields ---------------------------------------------------------------------

void registerAnimationAssetLoaders() {
    AssetLoader<const Clip>::kind = "clip";
    AssetLoader<const Clip>::load = [](const std::string& path, std::string& error) -> std::shared_ptr<const Clip> {
        std::string_view name = path;
        // A scene may give the path or the bare name: "clips/walk.json" loses 6 characters in
        // front and 5 behind to become "walk", and "walk" passes through unchanged. Folders below
        // clips/ stay part of the name.
        if (name.starts_with("clips/")) name.remove_prefix(6);
        if (name.ends_with(".json")) name.remove_suffix(5);
        auto clip = Animators::sharedLibrary()->clip(name);
        if (!clip) error = "no clip '" + std::string(name) + "' under clips/";
        return clip;
    };
}

namespace {
// The comma expression runs the registration during static initialization and yields true just to
// have a value to store. Only the loader is installed then; the shared library is not touched
// until a clip is loaded.
const bool kLoadersAtStart = (registerAnimationAssetLoaders(), true);
}  // namespace

}  // namespace silk

// The state machine half of the player: controller set-up, transitions, advancing states, events.
#include "engine/anim/player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace silk {

namespace {
constexpr int kMaxPassesPerStep = 1000;  // a runaway step still ends
}

// Null arguments are replaced by empty objects, so the other methods use rig_ and controller_
// without null checks.
AnimationPlayer::AnimationPlayer(std::shared_ptr<const Rig> rig, std::shared_ptr<const Controller> controller,
                                 std::string name)
    : name_(std::move(name)), rig_(std::move(rig)), controller_(std::move(controller)) {
    if (!rig_) rig_ = std::make_shared<Rig>();
    if (!controller_) controller_ = std::make_shared<Controller>();
    bind_ = rig_->bindPose();
    restart();
}

void AnimationPlayer::setName(std::string name) {
    name_ = std::move(name);
    params_.setOwner(name_);
}

// The key, not the text, decides what counts as a repeat. restart() does not clear the set, so a
// restart does not repeat old warnings.
void AnimationPlayer::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) log::warning("anim: ", name_, ": ", text);
}

// Puts parameters, layer weights and states back to the controller's defaults and drops running
// fades and pending events. It must follow every change of controller_, because params_ points
// into that controller's parameter list and layers_ is sized and indexed by its layers.
void AnimationPlayer::restart() {
    params_ = Parameters(&controller_->parameters, name_);
    if (!controller_->skeleton.empty() && controller_->skeleton != rig_->skeleton) {
        warnOnce("skeleton", "controller '" + controller_->name + "' is for skeleton '" + controller_->skeleton +
                                 "' but rig '" + rig_->name + "' is '" + rig_->skeleton + "'");
    }
    layers_.assign(controller_->layers.size(), LayerRun{});
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimLayer& def = controller_->layers[li];
        LayerRun& run = layers_[li];
        run.weight = def.weight;
        // A state of -1 marks a layer without states; the methods below test for it before
        // indexing.
        run.cur.state = def.states.empty() ? -1 : def.defaultState;
        run.mask.assign(rig_->bones.size(), def.mask.empty() ? 1 : 0);
        for (const std::string& bone : def.mask) {
            if (rig_->boneIndex(bone) < 0) {
                warnOnce("mask:" + bone, "layer '" + def.name + "' masks bone '" + bone + "' that rig '" +
                                             rig_->name + "' lacks");
            }
        }
        if (!def.mask.empty()) {
            // Bones come parent first, so one pass marks whole branches.
            for (size_t b = 0; b < rig_->bones.size(); ++b) {
                bool named = std::find(def.mask.begin(), def.mask.end(), rig_->bones[b].name) != def.mask.end();
                int parent = rig_->bones[b].parent;
                // With mask ["chest"], chest is marked by name, and an arm below it because its
                // parent is already marked.
                run.mask[b] = named || (parent >= 0 && run.mask[parent]);
            }
        }
    }
    events_.clear();
    rootDelta_ = {};
    evaluate();
}

void AnimationPlayer::setController(std::shared_ptr<const Controller> controller) {
    if (!controller || controller == controller_) return;
    controller_ = std::move(controller);
    // The old overrides belong to the previous controller, so they are dropped before the restart.
    overrides_.reset();
    restart();
}

// Overrides for another controller bring that controller along and restart everything, parameters
// included. For the same controller, or null to remove them, the states keep running and advance()
// adapts their times to the new clips.
void AnimationPlayer::setOverrides(std::shared_ptr<OverrideController> overrides) {
    if (overrides && overrides->controller() && overrides->controller() != controller_) {
        controller_ = overrides->controller();
        overrides_ = std::move(overrides);
        restart();
        return;
    }
    overrides_ = std::move(overrides);
}

void AnimationPlayer::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        warnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + " in controller '" +
                                                       controller_->name + "'");
        return;
    }
    layers_[layer].weight = clamp01(weight);
}

float AnimationPlayer::layerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

std::string_view AnimationPlayer::stateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].cur.state < 0) return {};
    return controller_->layers[layer].states[layers_[layer].cur.state].name;
}

float AnimationPlayer::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].cur.state < 0) return 0.0f;
    const Play& p = layers_[layer].cur;
    // Whole loops are counted apart from the time: 0.5 s into a 2 s clip after 3 counted loops
    // gives 3.25.
    return p.time / lengthOf(layer, p.state) + static_cast<float>(p.loops);
}

bool AnimationPlayer::inTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].fading;
}

const Clip* AnimationPlayer::currentClip(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].cur.state < 0) return nullptr;
    return clipOf(layer, layers_[layer].cur.state).get();
}

const std::shared_ptr<const Clip>& AnimationPlayer::clipOf(int layer, int state) const {
    const AnimState& s = controller_->layers[layer].states[state];
    return overrides_ ? overrides_->resolve(s.clipName, s.clip) : s.clip;
}

// Callers divide by this, so a clip's length must be above 0.
float AnimationPlayer::lengthOf(int layer, int state) const {
    const auto& clip = clipOf(layer, state);
    // An empty state counts as one second long, so exit times still mean something on it.
    return clip ? clip->length : 1.0f;
}

bool AnimationPlayer::exitReached(int layer, const Transition& t) const {
    const Play& p = layers_[layer].cur;
    // A state that has not advanced yet has crossed nothing, even if its start offset lies beyond
    // the exit time.
    if (p.fresh) return false;
    const AnimState& s = controller_->layers[layer].states[p.state];
    float length = lengthOf(layer, p.state);
    float n0 = p.prevTime / length + static_cast<float>(p.loops), n1 = p.time / length + static_cast<float>(p.loops);
    if (t.exitTime < 1.0f && s.loops()) {
        // Checked at that point of every loop: did the last advance cross it?
        float before = std::floor(n0 - t.exitTime - (p.lastFromStart ? 1e-6f : 0.0f));
        // With exit time 0.9, a step from 0.85 to 0.95 goes from floor -1 to floor 0 and counts as
        // a crossing. The small shift on a first step lets a state that starts exactly on the exit
        // point count it: from 0 to 0.1 with exit time 0, the floors are -1 and 0 instead of 0 and
        // 0.
        return std::floor(n1 - t.exitTime) > before;
    }
    // Once reached this stays true, so the transition can still wait for its conditions. The loop
    // count is included, so 2.5 on a looping state means two and a half plays.
    return n1 >= t.exitTime;
}

// All conditions must hold, and an empty list holds at once. Each param must be a valid index, as
// nothing here checks it.
bool AnimationPlayer::conditionsHold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        const ParamInfo& info = controller_->parameters[c.param];
        bool ok = false;
        switch (c.op) {
            case CondOp::IsSet: ok = params_.flagAt(c.param); break;
            case CondOp::IsFalse: ok = !params_.flagAt(c.param); break;
            case CondOp::Greater:
                ok = info.kind == ParamKind::Integer ? params_.integerAt(c.param) > c.value
                                                     : params_.numberAt(c.param) > c.value;
                break;
            case CondOp::Less:
                ok = info.kind == ParamKind::Integer ? params_.integerAt(c.param) < c.value
                                                     : params_.numberAt(c.param) < c.value;
                break;
            // The value is stored as a float and rounded to the nearest integer, so the comparison
            // itself is exact.
            case CondOp::Equals: ok = params_.integerAt(c.param) == static_cast<int>(std::lround(c.value)); break;
            case CondOp::NotEquals: ok = params_.integerAt(c.param) != static_cast<int>(std::lround(c.value)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Fires at most one transition per layer and call, the first in list order that passes.
void AnimationPlayer::checkTransitions(int layer) {
    LayerRun& run = layers_[layer];
    if (run.cur.state < 0) return;
    for (const Transition& t : controller_->layers[layer].transitions) {
        // Transitions from a named state wait until a running fade has ended; only any-state ones
        // can interrupt it.
        if (t.from >= 0 && (run.fading || t.from != run.cur.state)) continue;
        // Without this, an any-state transition on a flag that stays true would restart its own
        // state on every update.
        if (t.from < 0 && t.to == run.cur.state && !t.restart) continue;
        if (t.hasExitTime && !exitReached(layer, t)) continue;
        if (!conditionsHold(t)) continue;
        // Triggers are cleared only once the whole transition has passed, so a failed one leaves
        // them set. Parameters are shared by all layers: a trigger consumed here is already gone
        // when a later layer is checked in the same update.
        for (const Condition& c : t.conditions) {
            if (controller_->parameters[c.param].kind == ParamKind::Trigger) params_.clearTriggerAt(c.param);
        }
        start(layer, t);
        return;
    }
}

void AnimationPlayer::start(int layer, const Transition& t) {
    LayerRun& run = layers_[layer];
    Play next;
    next.state = t.to;
    next.time = next.prevTime = t.offset * lengthOf(layer, t.to);
    next.clip = clipOf(layer, t.to).get();
    if (t.duration <= 0) {
        run.fading = false;
    } else {
        // Reached during a fade only through an any-state transition. The new fade then starts
        // from the stored last result, which update() does not advance, instead of from one of the
        // two states being mixed. If no result of the right size is stored, it fades from the
        // current state.
        if (run.fading && run.lastResult.size() == rig_->bones.size()) {
            run.frozen = run.lastResult;
            run.srcFrozen = true;
        } else {
            run.src = run.cur;
            run.srcFrozen = false;
        }
        run.fading = true;
        run.fadeTime = 0;
        run.fadeDuration = t.duration;
    }
    // Assigned last, because run.src above still needs the outgoing state.
    run.cur = next;
}

// Transitions are checked before time advances, so an exit time is tested against the previous
// update's step, and a newly entered state takes its first step in the same call. Events last
// until the next update, so callers must read them in between.
void AnimationPlayer::update(float dt) {
    events_.clear();
    if (dt < 0) dt = 0;
    for (int li = 0; li < layerCount(); ++li) {
        LayerRun& run = layers_[li];
        checkTransitions(li);
        // A layer with weight 0 keeps running its states and transitions but emits no events.
        bool fire = run.weight > 0;
        // Both sides of a fade advance, so the outgoing state can still emit events until the fade
        // ends.
        if (run.fading && !run.srcFrozen) advance(li, run.src, dt, fire);
        if (run.cur.state >= 0) advance(li, run.cur, dt, fire);
        if (run.fading) {
            run.fadeTime += dt;
            if (run.fadeTime >= run.fadeDuration) run.fading = false;
        }
    }
    evaluate();
}

void AnimationPlayer::advance(int layer, Play& play, float dt, bool fire) {
    const AnimState& s = controller_->layers[layer].states[play.state];
    const auto& clip = clipOf(layer, play.state);
    if (play.clip && clip && play.clip != clip.get()) {
        // An override swapped the clip under the running state: carry on at the same normalised time.
        float scale = clip->length / play.clip->length;
        // Halfway through a 1 s clip, 0.5 s becomes 1.0 s in a 2 s replacement. Both ends are
        // scaled so the next exit-time check still compares matching times.
        play.time *= scale;
        play.prevTime *= scale;
    }
    play.clip = clip.get();
    float speed = s.speed * (s.speedParam >= 0 ? params_.numberAt(s.speedParam) : 1.0f);
    if (speed < 0) {
        warnOnce("speed:" + s.name, "state '" + s.name + "' has a negative speed; it plays as 0");
        speed = 0;
    }
    float t0 = play.time, t1 = t0 + dt * speed;
    bool fromStart = play.fresh;
    play.prevTime = t0;
    play.time = t1;
    play.lastFromStart = fromStart;
    play.fresh = false;
    // Cleared before the early return, so a state without a clip does not keep the root motion of
    // an earlier step.
    play.delta = {};
    play.hasRoot = false;
    if (!clip) return;
    if (fire) fireEvents(layer, play, *clip, t0, t1, fromStart);
    bool loops = s.loops();
    if (rootMotion_) {
        const Binding& b = bind(clip);
        // Index 0 is the root, as bones are stored parent first; a clip that does not bind it
        // yields no root motion.
        play.hasRoot = std::find(b.bones.begin(), b.bones.end(), 0) != b.bones.end();
        if (play.hasRoot) play.delta = rootMotionOf(*clip, b, loops, t0, t1);
    }
    // Keep loop times small so hours of idling do not eat the float's precision; shifting both ends by
    // whole loops changes neither the pose nor the exit-time crossings.
    if (loops) {
        // The shift follows the start of the step, not its end. For a 1 s clip, a step from 1.1 to
        // 1.3 becomes 0.1 to 0.3 with one more loop counted, while 0.9 to 1.1 is left as it is
        // until the next step.
        float whole = std::floor(t0 / clip->length);
        play.prevTime -= whole * clip->length;
        play.time -= whole * clip->length;
        play.loops += static_cast<long>(whole);
    } else {
        play.time = std::min(play.time, clip->length * kMaxPassesPerStep);
    }
}

// Emits the events in the step from t0 to t1, excluding t0 and including t1, so an event on the
// border of two steps fires once. Only the first step of a state includes t0, or an event at time
// 0 would be missed on entry.
void AnimationPlayer::fireEvents(int layer, const Play& play, const Clip& clip, float t0, float t1, bool fromStart) {
    if (clip.events.empty() || t1 < t0) return;
    const AnimState& s = controller_->layers[layer].states[play.state];
    float length = clip.length;
    long first = 0, last = 0;
    if (s.loops()) {
        first = static_cast<long>(std::floor(t0 / length));
        last = static_cast<long>(std::floor(t1 / length));
        // On a very long step only the latest passes are walked, and events of earlier ones are
        // dropped.
        first = std::max(first, last - kMaxPassesPerStep);
    }
    for (long pass = first; pass <= last; ++pass) {
        for (const ClipEvent& e : clip.events) {
            // In a looping 1 s clip with an event at 0.25, a step from 0.9 to 1.3 walks passes 0
            // and 1: 0.25 lies before the step, 1.25 fires.
            float t = static_cast<float>(pass) * length + e.time;
            bool after = t > t0 || (fromStart && t >= t0);
            if (after && t <= t1) events_.push_back({e.operation, e.arg, layer, s.name, clip.name});
        }
    }
}

}  // namespace silk

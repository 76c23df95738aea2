// The tween system: its place on a world, the handle, per-target operations and the step.
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace silk {

namespace {
// Float sums of frame times fall a hair short of the duration they add up to (15 × 0.02f < 0.3f).
constexpr double kTimeSlack = 1e-5;
}  // namespace

// The world keeps a plain pointer to this system, so the destructor has to take it off again. If
// the world goes first, worldGone() clears `world_` and the destructor leaves it alone.
Tweens::Tweens(World& world) : world_(&world) {
    world.addSystem(this);
}

Tweens::~Tweens() {
    if (world_) world_->removeSystem(this);
}

Tweens* Tweens::find(const World& world) { return world.findSystem<Tweens>(); }

Tweens& Tweens::of(World& world) {
    if (Tweens* t = find(world)) return *t;
    return static_cast<Tweens&>(*world.own(std::make_unique<Tweens>(world)));
}

// Ties record i to hooks i for the life of the chunk; start() carries the pointer over each reset.
Tweens::Chunk::Chunk() {
    for (uint32_t i = 0; i < kChunk; ++i) records[i].hooks = &hooks[i];
}

// Index 300 lies in chunk 300 / 256 = 1 at slot 300 % 256 = 44. The index must be below `used_`,
// or the chunk may not exist.
Tweens::Record& Tweens::record(uint32_t i) { return chunks_[i / kChunk]->records[i % kChunk]; }
const Tweens::Record& Tweens::record(uint32_t i) const { return chunks_[i / kChunk]->records[i % kChunk]; }

// --- The handle --------------------------------------------------------------------------------

Tweens::Record* Tweens::live(uint32_t index, uint32_t generation) {
    // Checked before record() so that no chunk is looked up that was never made.
    if (index >= used_) return nullptr;
    Record& r = record(index);
    return r.state == State::Live && r.generation == generation ? &r : nullptr;
}

bool Tween::alive() const { return system_ && system_->live(index_, generation_); }

Tween& Tween::ease(Ease e) {
    if (auto* r = system_ ? system_->live(index_, generation_) : nullptr) r->ease = e;
    return *this;
}

Tween& Tween::delay(float seconds) {
    auto* r = system_ ? system_->live(index_, generation_) : nullptr;
    if (!r) return *this;
    // The negated comparison also catches NaN.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        log::error("tween delay must be a finite number of seconds of at least 0, got ", seconds, "; using 0");
        seconds = 0;
    }
    r->delay = seconds;
    return *this;
}

Tween& Tween::unscaled(bool on) {
    if (auto* r = system_ ? system_->live(index_, generation_) : nullptr) r->unscaled = on;
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (auto* r = system_ ? system_->live(index_, generation_) : nullptr) {
        // The flag tells step() and sweep() whether the hooks need touching at all. Passing an
        // empty function removes the callback.
        r->hasUpdate = static_cast<bool>(fn);
        r->hooks->onUpdate = std::move(fn);
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* r = system_ ? system_->live(index_, generation_) : nullptr) {
        r->hasComplete = static_cast<bool>(fn);
        r->hooks->onComplete = std::move(fn);
    }
    return *this;
}

Tween& Tween::target(const Object& owner) {
    auto* r = system_ ? system_->live(index_, generation_) : nullptr;
    if (!r) return *this;
    // step() and complete() cast the target of a transform channel to GameObject, so it must not
    // be replaced by an arbitrary object.
    if (r->channel != Tweens::Channel::Custom) {
        log::error("a transform tween belongs to its game object; target() ignored");
        return *this;
    }
    r->target = owner.id();
    return *this;
}

void Tween::kill() {
    if (auto* r = system_ ? system_->live(index_, generation_) : nullptr) {
        system_->finish(*r);
        system_->sweep();
    }
}

void Tween::complete() {
    auto* r = system_ ? system_->live(index_, generation_) : nullptr;
    if (!r) return;
    // A tween without a target still gets its end value written; one whose object is gone is only
    // finished.
    Object* target = r->target ? Object::find(r->target) : nullptr;
    // Finished before the write, so a setter that asks sees this tween as dead and cannot complete
    // it a second time.
    system_->finish(*r);
    // Holds off sweeping while the setter runs: a kill inside it would otherwise clear the very
    // function being executed.
    ++system_->busy_;
    if (!r->target || target) {
        Transform* t = r->channel == Tweens::Channel::Custom ? nullptr : &static_cast<GameObject*>(target)->transform();
        system_->apply(*r, t, 1, true);
    }
    --system_->busy_;
    system_->sweep();
}

// --- Per target --------------------------------------------------------------------------------

int Tweens::complete(ObjectId target) {
    // Tweens without a target store a null id, so a null argument would match all of them.
    if (target.isNull()) return 0;
    Object* owner = Object::find(target);
    int n = 0;
    // Index by index: a setter may start tweens (the list grows) or kill some (sweeping waits).
    ++busy_;
    // The size is read anew each round, so a tween that a setter starts for this same target is
    // completed in this call as well.
    for (size_t i = 0; i < active_.size(); ++i) {
        Record& r = record(active_[i]);
        if (r.state != State::Live || r.target != target) continue;
        finish(r);
        if (owner) apply(r, r.channel == Channel::Custom ? nullptr : &static_cast<GameObject*>(owner)->transform(), 1, true);
        ++n;
    }
    --busy_;
    sweep();
    return n;
}

int Tweens::kill(ObjectId target) {
    if (target.isNull()) return 0;
    int n = 0;
    // No caller code runs inside this loop and finish() only marks records, so the list stays
    // fixed while it is walked.
    for (uint32_t i : active_) {
        Record& r = record(i);
        if (r.state != State::Live || r.target != target) continue;
        finish(r);
        ++n;
    }
    sweep();
    return n;
}

bool Tweens::isTweening(ObjectId target) const {
    // Tweens of a destroyed object stay listed until their next step finds it gone; they do not
    // count here.
    if (target.isNull() || !Object::find(target)) return false;
    for (uint32_t i : active_) {
        const Record& r = record(i);
        if (r.state == State::Live && r.target == target) return true;
    }
    return false;
}

int Tweens::complete(const Transform& t) { return complete(t.gameObject().id()); }
int Tweens::kill(const Transform& t) { return kill(t.gameObject().id()); }
bool Tweens::isTweening(const Transform& t) const { return isTweening(t.gameObject().id()); }

int Tweens::killAll() {
    int n = 0;
    for (uint32_t i : active_)
        if (record(i).state == State::Live) {
            finish(record(i));
            ++n;
        }
    sweep();
    return n;
}

int Tweens::count() const {
    int n = 0;
    // Finished tweens can still be listed while a pass holds off sweeping, hence the state check.
    for (uint32_t i : active_) n += record(i).state == State::Live ? 1 : 0;
    return n;
}

// --- The step ----------------------------------------------------------------------------------

void Tweens::finish(Record& r) {
    // The handle goes stale at once; the slot (and the callbacks it holds, which may be running right
    // now) is released by the next sweep.
    r.state = State::Dead;
    ++r.generation;
    dirty_ = true;
}

void Tweens::sweep() {
    // Inside a pass this does nothing and `dirty_` stays set; the outermost pass sweeps once its
    // count is back to 0.
    if (busy_ || !dirty_) return;
    size_t out = 0;
    for (uint32_t i : active_) {
        Record& r = record(i);
        if (r.state == State::Live) {
            // Compacts in place and keeps start order: with 7 dead, [4, 7, 9] becomes [4, 9] and 7
            // goes to the free list.
            active_[out++] = i;
            continue;
        }
        // Transform tweens without callbacks never filled their hooks, so clearing is skipped for
        // them. Every other slot must be emptied before reuse, which also releases what the
        // functions captured.
        if (r.channel == Channel::Custom || r.hasUpdate || r.hasComplete) {
            Hooks& h = *r.hooks;
            h.get = nullptr;
            h.set = nullptr;
            h.onUpdate = nullptr;
            h.onComplete = nullptr;
        }
        r.state = State::Free;
        free_.push_back(i);
    }
    active_.resize(out);
    dirty_ = false;
}

void Tweens::animate(float dt) {
    if (active_.empty()) return;
    float real = world_ ? world_->clock().unscaledDeltaTime : dt;
    ++busy_;
    // Tweens started by callbacks during this pass land past `n` and wait for the next one.
    size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = record(active_[i]);
        // A callback earlier in this pass may have finished this one.
        if (r.state == State::Live) step(r, r.unscaled ? real : dt);
    }
    --busy_;
    sweep();
}

void Tweens::step(Record& r, float dt) {
    Object* owner = nullptr;
    if (r.target) {
        owner = Object::find(r.target);
        if (!owner) {
            finish(r);  // its object is gone: so is the tween, without a word
            return;
        }
    }
    Transform* t = r.channel == Channel::Custom ? nullptr : &static_cast<GameObject*>(owner)->transform();
    // Time is added before the delay check, so the excess carries over: with a delay of 0.1 and
    // frames of 0.04, the third frame reaches 0.12 and the run starts at 0.02.
    r.elapsed += dt;
    if (r.elapsed < r.delay - kTimeSlack) return;
    if (!r.started) {
        readStart(r, t);
        r.started = true;
    }
    // The slack can let a step through just short of the delay, which would make the run slightly
    // negative.
    double run = std::max(0.0, r.elapsed - r.delay);
    // A duration of 0 is at its end right away, so the division below never sees it.
    bool end = run >= r.duration - kTimeSlack;
    float progress = end ? 1.0f : static_cast<float>(run / r.duration);
    // A setter or callback may kill this very tween (or complete it); then it is over here.
    uint32_t generation = r.generation;
    auto stillMine = [&r, generation] { return r.state == State::Live && r.generation == generation; };
    apply(r, t, end ? 1.0f : evaluate(r.ease, progress), end);
    if (!stillMine()) return;
    if (r.hasUpdate) r.hooks->onUpdate();
    if (!stillMine()) return;
    if (!end) return;
    // Finished before the callback, so onComplete finds the handle dead and can complete or
    // restart the target's tweens without meeting this one. The slot and its hooks stay intact
    // meanwhile, as animate() keeps busy_ raised.
    finish(r);
    if (r.hasComplete) r.hooks->onComplete();
}

}  // namespace silk

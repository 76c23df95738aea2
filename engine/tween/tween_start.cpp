// Starting tweens, reading their start values and writing their values; the free functions.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"

namespace silk {

namespace {

bool finite(Vector4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// `e` is not clamped, so a curve that overshoots carries the value past `b`: from 0 to 10 with e =
// 1.1 gives 11.
Vector4 mix(Vector4 a, Vector4 b, float e) { return a + (b - a) * e; }

}  // namespace

// Takes a slot, resets it and lists it as active; the callers then fill in the end value and hooks
// through the returned handle. Nothing is written to the target here: the first write comes with a
// step or a complete().
Tween Tweens::start(Channel channel, ObjectId target, float duration) {
    if (!world_) {
        log::error("tween started on a tween system whose world is gone; nothing will run it");
        return {};
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is caught too. A
    // bad duration still starts the tween, which then ends on its first step after any delay.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        log::error("tween duration must be a finite number of seconds of at least 0, got ", duration, "; using 0");
        duration = 0;
    }
    uint32_t index;
    // Slots released by sweep() are reused first; the storage grows only when none is free.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = used_++;
        // Chunks are added one at a time as the index crosses a boundary: index 255 still fits the
        // first chunk, index 256 gives 256 / 256 = 1 and needs a second.
        if (index / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    }
    Record& r = record(index);
    // Two fields must survive the reset. The generation, raised when the last tween here finished,
    // keeps old handles from matching the new tween; the hooks pointer was set once by the chunk
    // and is not set again. The hooks themselves are not cleared here: sweep() emptied them before
    // it freed the slot.
    uint32_t generation = r.generation;
    Hooks* hooks = r.hooks;
    r = Record{};
    r.generation = generation;
    r.hooks = hooks;
    r.state = State::Live;
    r.channel = channel;
    r.target = target;
    r.duration = duration;
    // May happen in the middle of animate(), when a callback starts a tween. Appending keeps start
    // order and leaves the positions already being walked unchanged.
    active_.push_back(index);
    return Tween(this, index, generation);
}

// Common path of all transform tweens. Bad input is refused before a slot is taken, and the caller
// gets an empty handle on which every setting does nothing.
Tween Tweens::startTransform(Channel channel, Transform& t, Vector4 to, float duration, int axis, RotateMode mode) {
    if (!finite(to)) {
        log::error("tween of ", t.gameObject().path(), " to a value that is not a number; not started");
        return {};
    }
    // The axis later indexes into a position in apply(), so anything but -1 (all axes) and 0 to 2
    // has to stop here.
    if (axis < -1 || axis > 2) {
        log::error("tween of ", t.gameObject().path(), " along axis ", axis, "; axes are 0 (x), 1 (y) and 2 (z)");
        return {};
    }
    Tween tween = start(channel, t.gameObject().id(), duration);
    // start() returns an empty handle when the world is gone. Its generation is 0 while records
    // begin at 1, so the lookup gives null and the filling is skipped.
    if (Record* r = live(tween.index_, tween.generation_)) {
        r->to = to;
        r->axis = static_cast<int8_t>(axis);
        r->mode = mode;
        // The Euler angles stay in `to` for Beyond360, which mixes angles; the quaternion serves
        // Shortest and the final write of both modes.
        if (channel == Channel::Rotation || channel == Channel::LocalRotation) r->qto = Quaternion::euler(to.xyz());
    }
    return tween;
}

Tween Tweens::move(Transform& t, Vector3 to, float duration) {
    return startTransform(Channel::Position, t, {to, 0}, duration, -1, RotateMode::Shortest);
}

Tween Tweens::moveLocal(Transform& t, Vector3 to, float duration) {
    return startTransform(Channel::LocalPosition, t, {to, 0}, duration, -1, RotateMode::Shortest);
}

Tween Tweens::moveAxis(Transform& t, int axis, float to, float duration, bool local) {
    Vector4 v{};
    // A bad axis leaves `v` at zero and goes on to startTransform(), which logs it and refuses the
    // tween.
    if (axis >= 0 && axis <= 2) (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = to;
    return startTransform(local ? Channel::LocalPosition : Channel::Position, t, v, duration, axis, RotateMode::Shortest);
}

Tween Tweens::rotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return startTransform(Channel::Rotation, t, {euler, 0}, duration, -1, mode);
}

Tween Tweens::rotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return startTransform(Channel::LocalRotation, t, {euler, 0}, duration, -1, mode);
}

Tween Tweens::rotate(Transform& t, Quaternion to, float duration) {
    // The four components go in as `to` only so that the finite check covers them.
    // startTransform() reads the first three as Euler angles for `qto`, so the line below must
    // replace that with the real orientation.
    Tween tween = startTransform(Channel::Rotation, t, {to.x, to.y, to.z, to.w}, duration, -1, RotateMode::Shortest);
    if (Record* r = live(tween.index_, tween.generation_)) r->qto = to.normalized();
    return tween;
}

Tween Tweens::rotateLocal(Transform& t, Quaternion to, float duration) {
    // As with the world-space version, `qto` set by the shared path is meaningless until it is
    // overwritten below.
    Tween tween = startTransform(Channel::LocalRotation, t, {to.x, to.y, to.z, to.w}, duration, -1, RotateMode::Shortest);
    if (Record* r = live(tween.index_, tween.generation_)) r->qto = to.normalized();
    return tween;
}

Tween Tweens::scale(Transform& t, Vector3 to, float duration) {
    return startTransform(Channel::LocalScale, t, {to, 0}, duration, -1, RotateMode::Shortest);
}

// Both ends are given, so no getter is needed. An empty `onStep` is allowed: the tween then writes
// nothing but still runs its time and its callbacks.
Tween Tweens::value(float from, float to, float duration, std::function<void(float)> onStep) {
    if (!std::isfinite(from) || !std::isfinite(to)) {
        log::error("value tween from ", from, " to ", to, ": both ends must be numbers; not started");
        return {};
    }
    Tween tween = start(Channel::Custom, {}, duration);
    if (Record* r = live(tween.index_, tween.generation_)) {
        r->from = {from, 0, 0, 0};
        r->to = {to, 0, 0, 0};
        // Marks the start as already read, so the first step goes straight to mixing from the
        // given `from`.
        r->started = true;
        if (onStep) r->hooks->set = [fn = std::move(onStep)](const Vector4& v) { fn(v.x); };
    }
    return tween;
}

// Unlike value(), the start is left unread until the first step after the delay. Getter and setter
// are both required, and the tween has no target until target() gives it one.
Tween Tweens::custom(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    if (!get || !set || !std::isfinite(to)) {
        log::error("custom tween needs a getter, a setter and a target value that is a number; not started");
        return {};
    }
    Tween tween = start(Channel::Custom, {}, duration);
    if (Record* r = live(tween.index_, tween.generation_)) {
        r->to = {to, 0, 0, 0};
        // Custom values of every width travel through the record as a Vector4, so mixing needs one
        // code path; the wrappers pack and unpack the used components and leave the rest 0.
        r->hooks->get = [g = std::move(get)] { return Vector4{g(), 0, 0, 0}; };
        r->hooks->set = [s = std::move(set)](const Vector4& v) { s(v.x); };
    }
    return tween;
}

Tween Tweens::custom(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration) {
    if (!get || !set || !std::isfinite(to.x) || !std::isfinite(to.y)) {
        log::error("custom tween needs a getter, a setter and a target value that is a number; not started");
        return {};
    }
    Tween tween = start(Channel::Custom, {}, duration);
    if (Record* r = live(tween.index_, tween.generation_)) {
        r->to = {to.x, to.y, 0, 0};
        // The captured getter lives in the slot's hooks until sweep() clears them, so whatever it
        // refers to must outlive the tween, or the tween must be tied to its owner with target().
        r->hooks->get = [g = std::move(get)] {
            Vector2 v = g();
            return Vector4{v.x, v.y, 0, 0};
        };
        r->hooks->set = [s = std::move(set)](const Vector4& v) { s({v.x, v.y}); };
    }
    return tween;
}

Tween Tweens::custom(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration) {
    // The padding 0 lets the four-component check serve a Vector3.
    if (!get || !set || !finite({to, 0})) {
        log::error("custom tween needs a getter, a setter and a target value that is a number; not started");
        return {};
    }
    Tween tween = start(Channel::Custom, {}, duration);
    if (Record* r = live(tween.index_, tween.generation_)) {
        r->to = {to, 0};
        r->hooks->get = [g = std::move(get)] { return Vector4{g(), 0}; };
        r->hooks->set = [s = std::move(set)](const Vector4& v) { s(v.xyz()); };
    }
    return tween;
}

// --- Values ------------------------------------------------------------------------------------

void Tweens::readStart(Record& r, Transform* t) {
    // Called once per tween, from its first step past the delay. The transform is null for Custom
    // and must be present for the other channels.
    switch (r.channel) {
        case Channel::Position: r.from = {t->position(), 0}; break;
        case Channel::LocalPosition: r.from = {t->localPosition(), 0}; break;
        // Both forms are kept because the mode decides which one apply() uses: the quaternion for
        // Shortest, the Euler angles for Beyond360.
        case Channel::Rotation:
            r.qfrom = t->rotation();
            r.from = {t->eulerAngles(), 0};
            break;
        case Channel::LocalRotation:
            r.qfrom = t->localRotation();
            r.from = {t->localEulerAngles(), 0};
            break;
        case Channel::LocalScale: r.from = {t->localScale(), 0}; break;
        case Channel::Custom:
            // Without a getter `from` keeps the value it already has.
            if (r.hooks->get) r.from = r.hooks->get();
            break;
    }
}

// Writes one value to the target. With `end` set, `from` and `e` play no part, which is why
// complete() can call this on a tween that has never read its start.
void Tweens::apply(Record& r, Transform* t, float e, bool end) {
    // The end value is copied, not mixed, because a + (b - a) can differ from b by rounding in
    // floats.
    Vector4 v = end ? r.to : mix(r.from, r.to, e);
    switch (r.channel) {
        case Channel::Position:
        case Channel::LocalPosition: {
            bool world = r.channel == Channel::Position;
            Vector3 p = v.xyz();
            // For a single axis the current position is read afresh and only that component
            // replaced. With an x tween and a y tween on one object, each keeps what the other
            // wrote this frame; writing the whole mixed vector would undo it.
            if (r.axis >= 0) {
                p = world ? t->position() : t->localPosition();
                p[r.axis] = v.xyz()[r.axis];
            }
            if (world) t->setPosition(p);
            else t->setLocalPosition(p);
            break;
        }
        case Channel::Rotation:
        case Channel::LocalRotation: {
            Quaternion q;
            // `qto` is the exact end in both modes, so a turn to 720 degrees finishes on the
            // orientation those angles describe.
            if (end) q = r.qto;
            else if (r.mode == RotateMode::Shortest) q = Quaternion::slerpUnclamped(r.qfrom, r.qto, e);
            else q = Quaternion::euler(v.xyz());
            if (r.channel == Channel::Rotation) t->setRotation(q);
            else t->setLocalRotation(q);
            break;
        }
        case Channel::LocalScale: t->setLocalScale(v.xyz()); break;
        case Channel::Custom:
            // Runs caller code, which may start, kill or complete tweens, this one included.
            // Callers keep busy_ raised around it so that the running function is not cleared
            // under itself.
            if (r.hooks->set) r.hooks->set(v);
            break;
    }
}

// --- Through the current world -----------------------------------------------------------------

namespace tweens {

namespace {

// The object's own world wins; the current world stands in when there is no transform or its
// object has no world.
World* worldFor(const Transform* t) {
    World* w = t ? t->gameObject().world() : nullptr;
    return w ? w : World::current();
}

// Starts a tween on the right world's system, or explains why there is none.
template <class Start> Tween on(const Transform* t, Start&& start) {
    // `start` runs before this returns, and at most once. That is why the callers can capture
    // their arguments by reference and move functions out of them.
    World* w = worldFor(t);
    if (!w) {
        log::error("tween started with no world to run it");
        return {};
    }
    // A world without a tween system gets one here, unlike in existing().
    return start(Tweens::of(*w));
}

// Without a tween system on the world nothing can be tweening: no need to install one to say so.
Tweens* existing(const Transform* t) {
    World* w = worldFor(t);
    return w ? Tweens::find(*w) : nullptr;
}

}  // namespace

Tween move(Transform& t, Vector3 to, float d) {
    // The free functions differ from the members only in picking the system; checking the input
    // and logging about it stay with the members.
    return on(&t, [&](Tweens& s) { return s.move(t, to, d); });
}
Tween moveLocal(Transform& t, Vector3 to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveLocal(t, to, d); });
}
Tween moveX(Transform& t, float to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 0, to, d); });
}
Tween moveY(Transform& t, float to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 1, to, d); });
}
Tween moveZ(Transform& t, float to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 2, to, d); });
}
Tween moveLocalX(Transform& t, float to, float d) {
    // The last argument selects the local position; the world-space versions above rely on its
    // default of false.
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 0, to, d, true); });
}
Tween moveLocalY(Transform& t, float to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 1, to, d, true); });
}
Tween moveLocalZ(Transform& t, float to, float d) {
    return on(&t, [&](Tweens& s) { return s.moveAxis(t, 2, to, d, true); });
}
Tween rotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return on(&t, [&](Tweens& s) { return s.rotate(t, euler, d, mode); });
}
Tween rotateLocal(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return on(&t, [&](Tweens& s) { return s.rotateLocal(t, euler, d, mode); });
}
Tween rotate(Transform& t, Quaternion to, float d) {
    return on(&t, [&](Tweens& s) { return s.rotate(t, to, d); });
}
Tween rotateLocal(Transform& t, Quaternion to, float d) {
    return on(&t, [&](Tweens& s) { return s.rotateLocal(t, to, d); });
}
Tween scale(Transform& t, Vector3 to, float d) {
    return on(&t, [&](Tweens& s) { return s.scale(t, to, d); });
}
Tween value(float from, float to, float d, std::function<void(float)> onStep) {
    // No transform is at hand, so the current world at the time of the call runs the tween. A
    // later target() changes its owner, not the system that steps it.
    return on(nullptr, [&](Tweens& s) { return s.value(from, to, d, std::move(onStep)); });
}
Tween custom(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return on(nullptr, [&](Tweens& s) { return s.custom(std::move(get), std::move(set), to, d); });
}
Tween custom(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float d) {
    return on(nullptr, [&](Tweens& s) { return s.custom(std::move(get), std::move(set), to, d); });
}
Tween custom(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float d) {
    return on(nullptr, [&](Tweens& s) { return s.custom(std::move(get), std::move(set), to, d); });
}

int complete(const Transform& t) {
    // Looks in the world of the object, the same choice move() and the others made when starting,
    // so the two meet as long as that world is unchanged.
    Tweens* s = existing(&t);
    return s ? s->complete(t) : 0;
}
int complete(const Object& target) {
    // A plain object is not asked for a world here: only the current world's system is searched,
    // the one value() and custom() start on.
    Tweens* s = existing(nullptr);
    return s ? s->complete(target) : 0;
}
int kill(const Transform& t) {
    Tweens* s = existing(&t);
    return s ? s->kill(t) : 0;
}
int kill(const Object& target) {
    Tweens* s = existing(nullptr);
    return s ? s->kill(target) : 0;
}
bool isTweening(const Transform& t) {
    Tweens* s = existing(&t);
    return s && s->isTweening(t);
}
bool isTweening(const Object& target) {
    Tweens* s = existing(nullptr);
    return s && s->isTweening(target);
}

}  // namespace tweens

}  // namespace silk

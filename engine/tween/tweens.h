#pragma once
// Tweens: a position, rotation, scale or value changing over a duration, stepped once a frame in the
// animate phase (after the timed sequences), in game time unless a tween asks for unscaled time.
//
//   tweens::move(transform(), target, 1.0f);
//   tweens::moveY(hero, hero.position().y + 5, 0.25f).ease(Ease::Linear).onComplete([this] { land(); });
//   tweens::rotate(view, {0, 0, 0}, 0.3f);                          // shortest way
//   tweens::value(0, 1, 1.8f, [this](float v) { bar->value = v; }).target(*bar);
//   tweens::complete(hero);                                         // snap to the end, no callbacks
//
// Timing: a tween started before the animate phase takes its first step in that same frame, so when a
// tween and a Seconds wait of the same length start together, the tween has ended by the time the wait
// is over; one started during the phase (from another tween's callback) takes its first step in the
// next frame. Time beyond a delay is carried into the run, and a tween ends on the frame its time is
// reached, writing its exact end value. The start value is read at the first step after the delay, so
// whatever moved the object in between is taken into account.
//
// Every tween has a target object (the transform's game object, or the one given with target()); it
// dies silently with it, and complete / kill / isTweening work per target. A value tween without a
// target lives until it ends or its handle kills it.
//
// complete() writes each tween's end value at once (value and custom tweens through their setter, so a
// bar lands on its final value) and calls neither onUpdate nor onComplete: code completes a target's
// tweens to start new ones from where the old ones would have ended. kill() leaves the value where it is.
// A tween waiting out its delay counts as running for all three.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/quaternion.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"

namespace silk {

class Transform;
class Tweens;

// Shortest takes the shortest path between the two orientations, so 360 means the same as 0.
// Beyond360 turns through the literal difference of the Euler angles: 0 to 720 on Y spins twice.
enum class RotateMode { Shortest, Beyond360 };

// A small value handle to one tween. It reads as dead once the tween ended, was killed or completed;
// setting anything through a dead handle does nothing. Valid while the tween's world exists.
class Tween {
public:
    Tween() = default;

    // The settings below are meant for right after the start, before the first step.
    Tween& ease(Ease e);
    Tween& delay(float seconds);
    Tween& unscaled(bool on = true);   // runs on while the game's time scale is slowed or 0
    Tween& onUpdate(std::function<void()> fn);     // after every step that changed the value
    Tween& onComplete(std::function<void()> fn);   // once, when the tween reaches its end by itself
    // Ties a value or custom tween to an object: it dies with it and answers to its complete / kill.
    Tween& target(const Object& owner);

    bool alive() const;
    explicit operator bool() const { return alive(); }
    void kill();        // stops where it is, no callbacks
    void complete();    // jumps to the end value, no callbacks

private:
    friend class Tweens;
    Tween(Tweens* system, uint32_t index, uint32_t generation) : system_(system), index_(index), generation_(generation) {}

    Tweens* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class Tweens final : public WorldSystem {
public:
    void worldGone() override { world_ = nullptr; }
    // Registers itself on the world; the app and tests may own one like this.
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // The world's tween system: the app's comes from its system list (engine/app/systems.h); a world
    // without one gets one on first use (owned until the world goes).
    static Tweens& of(World& world);
    static Tweens* find(const World& world);

    // --- Starting -------------------------------------------------------------------------------
    Tween move(Transform& t, Vector3 to, float duration);
    Tween moveLocal(Transform& t, Vector3 to, float duration);
    // One axis only (0 = x, 1 = y, 2 = z); the other two stay free for other tweens and code.
    Tween moveAxis(Transform& t, int axis, float to, float duration, bool local = false);
    Tween rotate(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    Tween rotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    // To an orientation given as a quaternion (normalised first), the shortest way.
    Tween rotate(Transform& t, Quaternion to, float duration);
    Tween rotateLocal(Transform& t, Quaternion to, float duration);
    Tween scale(Transform& t, Vector3 to, float duration);   // local scale
    // From `from` to `to`, calling `onStep` with the value at every step (and with `to` on complete).
    Tween value(float from, float to, float duration, std::function<void(float)> onStep);
    // Anything with a getter and a setter (UI sizes, colours' channels, fill amounts); the start value
    // is read through the getter at the first step.
    Tween custom(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween custom(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration);
    Tween custom(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);

    // --- Per target -----------------------------------------------------------------------------
    // Transform tweens belong to the transform's game object; other objects are targets of their own.
    // Each returns how many tweens it touched.
    int complete(ObjectId target);
    int kill(ObjectId target);
    bool isTweening(ObjectId target) const;
    int complete(const Object& target) { return complete(target.id()); }
    int kill(const Object& target) { return kill(target.id()); }
    bool isTweening(const Object& target) const { return isTweening(target.id()); }
    int complete(const Transform& t);
    int kill(const Transform& t);
    bool isTweening(const Transform& t) const;
    int killAll();
    // Tweens alive right now, waiting ones included.
    int count() const;

    void animate(float dt) override;

private:
    friend class Tween;
    enum class Channel : uint8_t { Position, LocalPosition, Rotation, LocalRotation, LocalScale, Custom };
    enum class State : uint8_t { Free, Live, Dead };

    struct Hooks {
        std::function<Vector4()> get;
        std::function<void(const Vector4&)> set;
        std::function<void()> onUpdate, onComplete;
    };
    struct Record {
        uint32_t generation = 1;
        State state = State::Free;
        Channel channel = Channel::Custom;
        RotateMode mode = RotateMode::Shortest;
        Ease ease = Ease::OutQuad;
        int8_t axis = -1;          // -1: all three
        bool unscaled = false;
        bool started = false;      // start value read
        ObjectId target;
        float delay = 0, duration = 0;
        double elapsed = 0;        // since the start, delay included
        bool hasUpdate = false, hasComplete = false;
        Vector4 from, to;
        Quaternion qfrom, qto;
        Hooks* hooks = nullptr;   // the record's callbacks, kept apart from the stepped data
    };
    // Records in fixed chunks: addresses stay put while callbacks start tweens in the middle of a step.
    static constexpr uint32_t kChunk = 256;
    struct Chunk {
        Record records[kChunk];
        Hooks hooks[kChunk];
        Chunk();
    };

    Tween start(Channel channel, ObjectId target, float duration);
    Tween startTransform(Channel channel, Transform& t, Vector4 to, float duration, int axis, RotateMode mode);
    Record* live(uint32_t index, uint32_t generation);
    void step(Record& r, float dt);
    void readStart(Record& r, Transform* t);
    void apply(Record& r, Transform* t, float e, bool end);
    void finish(Record& r);
    void sweep();
    Record& record(uint32_t i);
    const Record& record(uint32_t i) const;

    World* world_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    uint32_t used_ = 0;                // records ever handed out; below chunks_.size() * kChunk
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;     // in start order
    int busy_ = 0;                     // inside a pass over active_: sweeping waits
    bool dirty_ = false;               // something died since the last sweep
};

// The same, through the target's world (transform tweens) or the current world (value tweens). Without
// a world there is nothing to run them: an error in the log and a dead handle.
namespace tweens {
Tween move(Transform& t, Vector3 to, float duration);
Tween moveLocal(Transform& t, Vector3 to, float duration);
Tween moveX(Transform& t, float to, float duration);
Tween moveY(Transform& t, float to, float duration);
Tween moveZ(Transform& t, float to, float duration);
Tween moveLocalX(Transform& t, float to, float duration);
Tween moveLocalY(Transform& t, float to, float duration);
Tween moveLocalZ(Transform& t, float to, float duration);
Tween rotate(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
Tween rotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
Tween rotate(Transform& t, Quaternion to, float duration);
Tween rotateLocal(Transform& t, Quaternion to, float duration);
Tween scale(Transform& t, Vector3 to, float duration);
Tween value(float from, float to, float duration, std::function<void(float)> onStep);
Tween custom(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tween custom(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration);
Tween custom(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);
int complete(const Transform& t);
int complete(const Object& target);
int kill(const Transform& t);
int kill(const Object& target);
bool isTweening(const Transform& t);
bool isTweening(const Object& target);
}  // namespace tweens

}  // namespace silk

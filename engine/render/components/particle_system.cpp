/*
 * Simulates clouds of particles on the CPU and hands them to the frame for drawing. step() first
 * ages and moves what is alive, then emits, so a new particle is drawn at its birth place before
 * it moves. Bursts, the steady rate and emit() all go through spawn(), which holds the count to
 * maxParticles and asks spawnPoint() for a place and a direction in object space. The simulation
 * space decides whether spawn() stores world values at once or submit() applies the object's
 * matrix each frame.
 */
#include "engine/render/components/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/render_enums.h"
#include "engine/render/components/rig_model.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;

// Equal ends give the value itself and draw no number from the generator.
float between(Random& r, Vector2 range) { return range.x == range.y ? range.x : r.range(range.x, range.y); }

Vector3 unitVector(Random& r) {
    // Uniform on the sphere: a height and an angle around it.
    float z = r.range(-1.0f, 1.0f);
    float a = r.range(0.0f, 2.0f * kPi);
    // Radius of the circle that the unit sphere has at height z; the max keeps rounding from
    // sending a tiny negative into the square root.
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

// A direction within `spread` degrees of `axis`, uniform over the cap of the sphere.
Vector3 inCone(Random& r, Vector3 axis, float spread) {
    // An axis shorter than about 1e-6 has no usable direction, so the cone opens upwards instead.
    Vector3 a = axis.sqrLength() > 1e-12f ? axis.normalized() : Vector3::up();
    // The draw is between this cosine and 1: a spread of 60 gives 0.5 to 1, 0 gives the axis
    // itself, and 180 gives -1 to 1, the full sphere.
    float cosMax = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDegToRad);
    float z = r.range(cosMax, 1.0f);
    float phi = r.range(0.0f, 2.0f * kPi);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 local{s * std::cos(phi), s * std::sin(phi), z};
    // The cone was built around Z, so the turn that takes forward onto the axis carries it into
    // place.
    return Quaternion::fromToRotation(Vector3::forward(), a) * local;
}

Vector3 inBounds(Random& r, const Bounds& b) {
    return {r.range(b.min.x, b.max.x), r.range(b.min.y, b.max.y), r.range(b.min.z, b.max.z)};
}
}  // namespace

void ParticleBurst::describe(Describe<ParticleBurst>& d) {
    d.field("time", &ParticleBurst::time);
    d.field("count", &ParticleBurst::count);
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    registerRenderAssetLoaders();
    d.field("duration", &ParticleSystem::duration);
    d.field("looping", &ParticleSystem::looping);
    d.field("playOnAwake", &ParticleSystem::playOnAwake);
    d.field("rateOverTime", &ParticleSystem::rateOverTime);
    d.field("bursts", &ParticleSystem::bursts);
    d.field("maxParticles", &ParticleSystem::maxParticles);
    d.field("simulationSpace", &ParticleSystem::simulationSpace);
    d.field("lifetime", &ParticleSystem::lifetime);
    d.field("speed", &ParticleSystem::speed);
    d.field("size", &ParticleSystem::size);
    d.field("rotation", &ParticleSystem::rotation);
    d.field("rotationSpeed", &ParticleSystem::rotationSpeed);
    d.field("startColor", &ParticleSystem::startColor);
    d.field("endColor", &ParticleSystem::endColor);
    d.field("endSize", &ParticleSystem::endSize);
    d.field("gravity", &ParticleSystem::gravity);
    d.field("drag", &ParticleSystem::drag);
    d.field("shape", &ParticleSystem::shape);
    d.field("radius", &ParticleSystem::radius);
    d.field("box", &ParticleSystem::box);
    d.field("length", &ParticleSystem::length);
    d.field("direction", &ParticleSystem::direction);
    d.field("spread", &ParticleSystem::spread);
    d.field("mesh", &ParticleSystem::mesh);
    d.field("rig", &ParticleSystem::rig);
    d.field("texture", &ParticleSystem::texture);
    d.field("blend", &ParticleSystem::blend);
    d.op("Play", &ParticleSystem::play);
    d.op("Stop", &ParticleSystem::stop);
    d.op("Clear", &ParticleSystem::clear);
    d.op("Emit", &ParticleSystem::emit);
}

void ParticleSystem::play() {
    // Calling this on a running effect changes nothing. After stop(), or once a single cycle has
    // ended its emission, it starts again from time zero and leaves live particles alone.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    pending_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    // Playing ends at once even if particles are still alive; step() goes on moving them, as it
    // does not look at this flag to do so.
    playing_ = emitting_ = false;
    if (clearParticles) clear();
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::setShapeMesh(MeshRenderer* renderer) {
    shape = ParticleShape::Mesh;
    mesh = renderer;
}

void ParticleSystem::setShapeRig(RigModel* model) {
    shape = ParticleShape::Rig;
    rig = model;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop(true);
}

Matrix4 ParticleSystem::objectMatrix() const {
    const Transform& t = transform();
    return Matrix4::trs(t.position(), t.rotation(), t.lossyScale());
}

void ParticleSystem::emit(int count) {
    // The random generator belongs to the world's render system, so an object outside a world
    // cannot emit.
    if (count <= 0 || !gameObject().world()) return;
    spawn(count, RenderSystem::of(world()).effectsRandom());
}

// Gives an object-space position and a unit direction. False means that the source mesh or rig is
// gone or offered no point, and spawn() then ends its batch.
bool ParticleSystem::spawnPoint(Random& r, Vector3& position, Vector3& dir) {
    // Object-space shapes first; Mesh and Rig give world points, turned into object space after.
    switch (shape) {
        case ParticleShape::Point:
            position = {};
            dir = inCone(r, direction, spread);
            return true;
        case ParticleShape::Sphere: {
            Vector3 u = unitVector(r);
            // The cube root spreads points evenly through the volume: half the radius holds an
            // eighth of it, so a draw of 0.125 lands at half the radius.
            position = u * (radius * std::cbrt(r.value()));
            dir = u;
            return true;
        }
        case ParticleShape::Box:
            position = inBounds(r, {box * -0.5f, box * 0.5f});
            dir = inCone(r, direction, spread);
            return true;
        case ParticleShape::Line:
            position = {0, 0, r.range(-0.5f, 0.5f) * length};
            dir = inCone(r, direction, spread);
            return true;
        case ParticleShape::Mesh:
        case ParticleShape::Rig: {
            Vector3 world;
            if (shape == ParticleShape::Mesh) {
                MeshRenderer* source = mesh.get();
                if (!source) return false;
                world = source->worldMatrix().transformPoint(inBounds(r, source->localBounds()));
            } else {
                RigModel* model = rig.get();
                if (!model || !model->randomPoint(r, world)) return false;
            }
            // In World simulation spawn() applies the object's transform to every shape alike, so
            // the world point has to be taken back through it here.
            position = transform().inverseTransformPoint(world);
            dir = inCone(r, direction, spread);
            return true;
        }
    }
    return false;
}

void ParticleSystem::spawn(int count, Random& r) {
    // With 480 alive and a maximum of 500, a request for 30 becomes 20. Lowering the maximum below
    // the live count makes this negative, and nothing is added until enough have died.
    int room = std::max(0, maxParticles) - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    size_t need = particles_.size() + static_cast<size_t>(count);
    if (particles_.capacity() < need)
        particles_.reserve(std::min(static_cast<size_t>(maxParticles), std::max(need, particles_.capacity() * 2)));
    const bool world = simulationSpace == SimulationSpace::World;
    const Transform& t = transform();
    for (int i = 0; i < count; ++i) {
        Vector3 pos, dir;
        if (!spawnPoint(r, pos, dir)) return;
        P p;
        float v = between(r, speed);
        if (world) {
            p.position = t.transformPoint(pos);
            p.velocity = t.transformDirection(dir) * v;
        } else {
            p.position = pos;
            p.velocity = dir * v;
        }
        p.age = 0;
        // The floor of a millisecond keeps submit() from dividing the age by zero.
        p.life = std::max(between(r, lifetime), 1e-3f);
        p.size = between(r, size);
        p.rotation = between(r, rotation);
        p.spin = rotationSpeed;
        particles_.push_back(p);
    }
}

// The range takes in its start and leaves out its end, so a burst on the seam between two steps
// fires once, and one timed at or after the end of the cycle does not fire.
void ParticleSystem::fireBursts(float from, float to, Random& r) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) spawn(b.count, r);
}

void ParticleSystem::step(float dt, RenderSystem& system) {
    Random& r = system.effectsRandom();
    // Age and move what is alive; the dead are swapped out (order does not matter to a cloud).
    Vector3 down{0, -kGravity * gravity, 0};
    // Local velocities are in object space, so gravity is turned into it; particles then fall
    // towards the world's down however the object is tilted.
    if (simulationSpace == SimulationSpace::Local) down = transform().inverseTransformDirection(down);
    // A drag of 0.5 over a step of 0.1 keeps 0.95 of the velocity. Without the floor, a strong
    // drag and a long step would reverse it.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        P& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The index stays put, because the particle moved in from the end still has to be aged
            // in this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + down * dt) * keep;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }

    if (emitting_) {
        // Bursts fire as the cycle time passes them; a looping cycle wraps, a single one ends.
        float cycle = std::max(duration, 1e-3f);
        float from = cycleTime_, to = cycleTime_ + dt, emitted = dt;
        bool ended = false;
        // With a cycle of 1, a time of 0.9 and a step of 0.3, this fires 0.9 to 1, wraps, and
        // leaves 0 to 0.2 for the call below. A long step can pass several cycles.
        while (to >= cycle) {
            fireBursts(from, cycle, r);
            if (!looping) {
                ended = true;
                // A single cycle earns particles just for the time left in it, not for the whole
                // step.
                emitted = cycle - cycleTime_;
                break;
            }
            from = 0;
            to -= cycle;
        }
        if (!ended) fireBursts(from, to, r);
        // At 10 a second and steps of 0.016 each step owes 0.16: the seventh reaches 1.12, emits
        // one and carries 0.12. The whole part is taken off even when spawn() has no room, so a
        // full system builds up no backlog.
        pending_ += rateOverTime * emitted;
        int n = static_cast<int>(pending_);
        pending_ -= static_cast<float>(n);
        spawn(n, r);
        cycleTime_ = ended ? cycle : to;
        if (ended) emitting_ = false;
    }
    // Checked after emission, so a single cycle counts as playing until its last particle has
    // died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::submit(Frame& frame, RenderSystem& system) {
    if (particles_.empty()) return;
    std::span<Particle> out = frame.addParticles(static_cast<uint32_t>(particles_.size()),
                                                 texture ? texture->handle(system) : TextureHandle{}, blend);
    const bool local = simulationSpace == SimulationSpace::Local;
    Matrix4 m = local ? objectMatrix() : Matrix4{};
    for (size_t i = 0; i < particles_.size(); ++i) {
        const P& p = particles_[i];
        // Stays below 1, since step() removes a particle once its age reaches its life.
        float k = p.age / p.life;
        out[i].position = local ? m.transformPoint(p.position) : p.position;
        // A start size of 0.2 with an end size of 0.5 is 0.15 halfway through life; the object's
        // scale does not enter into it.
        out[i].size = p.size * lerpUnclamped(1.0f, endSize, k);
        out[i].rotation = p.rotation;
        out[i].color = Color::lerp(startColor, endColor, k);
    }
}

}  // namespace silk

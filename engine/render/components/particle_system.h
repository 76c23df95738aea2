#pragma once
// Particle effects: sparks, smoke, confetti, the elemental effects along a web. Particles are emitted
// in bursts at set times of a cycle and continuously at a rate, from a shape, and live a random
// lifetime, moving with a random speed under gravity and drag while their colour and size change from
// the start values to the end values. Stepped with the world's game time in the animate phase.
//
//   fx->shape = ParticleShape::Line; fx->setShapeLength(distance); fx->play();
//   fx->emit(30);                         // a one-off puff, playing or not
//   fx->stop();                           // no more emission; live particles run out
//
// Shapes: Point, Sphere (inside `radius`, flying outwards), Box (inside `box`), Line (centred along the
// object's Z, `length` long), Mesh (inside a mesh renderer's bounds) and Rig (inside a random visible
// part of a rig model). All but Sphere emit into a cone of `spread` degrees around `direction`.

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/random.h"
#include "engine/render/components/texture_asset.h"
#include "engine/render/frame.h"

namespace silk {

class RenderSystem;
class MeshRenderer;
class RigModel;

enum class ParticleShape : uint8_t { Point, Sphere, Box, Line, Mesh, Rig };
enum class SimulationSpace : uint8_t { World, Local };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    static void describe(Describe<ParticleBurst>& d);
};

class ParticleSystem : public Component {
public:
    // The cycle
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    SimulationSpace simulationSpace = SimulationSpace::World;

    // Each particle: random between the two values
    Vector2 lifetime{1, 1};
    Vector2 speed{1, 2};
    Vector2 size{0.1f, 0.1f};
    Vector2 rotation{0, 0};       // degrees, in the screen plane
    float rotationSpeed = 0;      // degrees a second
    Color startColor = Color::white();
    Color endColor = Color::white();
    float endSize = 1.0f;         // size at the end of life, as a fraction of the start size
    float gravity = 0;            // fraction of 9.81 m/s² pulling down
    float drag = 0;               // fraction of speed lost a second

    // Where they come from
    ParticleShape shape = ParticleShape::Point;
    float radius = 0.5f;
    Vector3 box{1, 1, 1};
    float length = 1.0f;
    Vector3 direction{0, 1, 0};   // object space
    float spread = 25.0f;         // half-angle of the cone, degrees; 180 sends them every way
    Ref<MeshRenderer> mesh;
    Ref<RigModel> rig;

    // Look
    Asset<TextureAsset> texture;  // none: a soft round dot
    BlendMode blend = BlendMode::Transparent;

    static void describe(Describe<ParticleSystem>& d);

    void play();
    // Ends emission; with `clearParticles` the live ones go too.
    void stop(bool clearParticles = false);
    void clear();
    void emit(int count);
    // From play() until stopped, or for a cycle that does not loop, until its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void setShapeLength(float metres) { length = metres; }
    void setShapeMesh(MeshRenderer* renderer);
    void setShapeRig(RigModel* model);

    void onEnable() override;
    void onDisable() override;

    // Called by the render system: the simulation in the animate phase, the drawing in the render phase.
    void step(float dt, RenderSystem& system);
    void submit(Frame& frame, RenderSystem& system);

private:
    struct P {
        Vector3 position, velocity;  // world or object space, as simulationSpace says
        float age, life, size, rotation, spin;
    };
    void spawn(int count, Random& random);
    bool spawnPoint(Random& random, Vector3& position, Vector3& velocityDir);
    void fireBursts(float from, float to, Random& random);
    Matrix4 objectMatrix() const;

    std::vector<P> particles_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0;
    float pending_ = 0;  // fractional particles owed by the rate
};

}  // namespace silk

SILK_ENUM(silk::ParticleShape, "Point", "Sphere", "Box", "Line", "Mesh", "Rig");
SILK_ENUM(silk::SimulationSpace, "World", "Local");

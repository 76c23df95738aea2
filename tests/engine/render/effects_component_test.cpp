// Lines, trails and particles: what each puts in the frame as the world runs.
#include <algorithm>
#include <cmath>

#include "engine/render/components/line_renderer.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/components/trail_renderer.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

using EffectsTest = testing::ComponentWorld;

// All strips share one point array in the frame, and each names its part by first index and count.
// The span only views that array, so tests fetch it again after every frame().
std::span<const LinePoint> points(const Frame& f, size_t strip) {
    const LineStrip& s = f.lines.at(strip);
    return {f.linePoints.data() + s.first, s.count};
}

// --- Lines -------------------------------------------------------------------------------------

TEST_F(EffectsTest, LinePointsInWorldOrObjectSpaceWithWidthsAndColoursRunningEndToEnd) {
    camera();
    GameObject* holder = object("Rope", {10, 0, 0});
    holder->transform().setRotation(Quaternion::euler(0, 90, 0));
    auto* line = holder->addComponent<LineRenderer>();
    line->setPositionCount(3);
    line->setPosition(0, {0, 0, 0});
    line->setPosition(1, {0, 1, 0});
    // In object space the 90 degree turn about Y takes +Z to +X, so this point lands at x = 10 + 2
    // = 12 and z = 0 in the second half of the test.
    line->setPosition(2, {0, 0, 2});
    line->setWidth(0.4f, 0.0f);
    line->setColors(Color::red(), Color::blue());
    frame();
    ASSERT_EQ(drawn().lines.size(), 1u);
    auto p = points(drawn(), 0);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[2].position, (Vector3{0, 0, 2})) << "world space: taken as they are";
    // Width runs by point index and not by length: the second of three points gets half of 0.4,
    // although the first segment is 1 long and the second about 2.24.
    EXPECT_FLOAT_EQ(p[1].width, 0.2f);
    EXPECT_EQ(p[0].color, Color::red());
    EXPECT_EQ(p[2].color, Color::blue());

    line->useWorldSpace = false;
    frame();
    p = points(drawn(), 0);
    EXPECT_NEAR(p[2].position.x, 12, 1e-4f) << "object space: turned and moved with the object";
    EXPECT_NEAR(p[2].position.z, 0, 1e-4f);

    // One point (a web not yet shot) and none draw nothing.
    for (int n : {1, 0}) {
        line->setPositionCount(n);
        frame();
        EXPECT_TRUE(drawn().lines.empty()) << n << " points";
    }
}

TEST_F(EffectsTest, LinePointOutsideTheListIsLoggedAndIgnored) {
    auto* line = object("Web")->addComponent<LineRenderer>();
    line->setPositionCount(2);
    log::Capture log;
    // With two points the valid indices are 0 and 1, so this is the first one past the end.
    line->setPosition(2, {1, 1, 1});
    line->setPosition(-1, {1, 1, 1});
    line->setPositionCount(-3);
    // One line for each of the three bad calls, naming the object and the component. The count
    // below is still 2, so the negative count was dropped and not taken as 0.
    EXPECT_EQ(log.count("Web (LineRenderer)"), 3);
    EXPECT_EQ(line->positionCount(), 2);
    // Moves the last point off the origin, so that copies of it can be told from new points left
    // at zero.
    line->setPosition(1, {5, 0, 0});
    line->setPositionCount(4);
    EXPECT_EQ(line->position(3), (Vector3{5, 0, 0})) << "new points start where the last one is";
}

// --- Trails ------------------------------------------------------------------------------------

struct TrailRun : EffectsTest {
    // Trail fixture with simple numbers: points live 0.5 s and are laid 0.5 m apart. The world
    // creates the mover and trail; these pointers are only for reaching them.
    TrailRenderer* trail = nullptr;
    GameObject* mover = nullptr;
    void SetUp() override {
        // The base set-up comes first because it puts the render system in the world before the
        // camera and the trail are added.
        EffectsTest::SetUp();
        camera();
        mover = object("Hero");
        trail = mover->addComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.5f;
        trail->startWidth = 1.0f;
        trail->endWidth = 0.0f;
    }
    // Moves along +X at `speed` m/s for `frames` frames.
    void run(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the frame, so the trail sees the new position in the same
            // step. At 6 m/s a frame covers 0.1 m, which is five frames for each 0.5 m point.
            mover->transform().translate({speed * kFrame, 0, 0});
            frame();
        }
    }
};

TEST_F(TrailRun, LaysPointsAsTheObjectMovesAndDropsThemAfterTheirTime) {
    run(6.0f, 30);  // 3 m in 0.5 s: a point every 0.5 m, never older than 0.5 s
    ASSERT_EQ(drawn().lines.size(), 1u);
    auto p = points(drawn(), 0);
    // Three metres at 0.5 m spacing is about six points; the range leaves one either way for the
    // moving end and the point about to expire.
    EXPECT_GE(trail->pointCount(), 5);
    EXPECT_LE(trail->pointCount(), 7);
    EXPECT_NEAR(p.front().position.x, mover->transform().position().x, 1e-4f) << "the ribbon starts at the object";
    EXPECT_FLOAT_EQ(p.front().width, 1.0f);
    for (size_t i = 1; i < p.size(); ++i) {
        EXPECT_LT(p[i].position.x, p[i - 1].position.x) << "from the object back to the tail";
        EXPECT_LE(p[i].width, p[i - 1].width) << "narrowing with age";
    }
    // At 6 m/s half a second is 3 m of trail; the further 0.5 m allows for one point spacing.
    EXPECT_GT(p.back().position.x, mover->transform().position().x - 3.5f) << "nothing older than its time";

    run(0.0f, 40);  // standing still: the old points run out
    EXPECT_LE(trail->pointCount(), 1);
    // A single remaining point has no length, so no strip is put in the frame.
    EXPECT_TRUE(drawn().lines.empty());
}

TEST_F(TrailRun, EmittingOffLetsTheTrailRunOutAndClearDropsItAtOnce) {
    run(6.0f, 40);  // long enough for the first points to be near the end of their time
    int before = trail->pointCount();
    ASSERT_GE(before, 3);
    trail->setEmitting(false);
    // Ten frames are 0.17 s, enough for the oldest points to expire. The 30 after them bring the
    // total to 0.67 s, past the life of every point.
    run(6.0f, 10);
    EXPECT_LT(trail->pointCount(), before) << "no new points while not emitting";
    run(6.0f, 30);
    EXPECT_EQ(trail->pointCount(), 0);
    EXPECT_TRUE(drawn().lines.empty());

    trail->setEmitting(true);
    run(6.0f, 10);
    EXPECT_GT(trail->pointCount(), 1);
    // Clearing has to come before the jump: points still held from the old place would be joined
    // to the new one across the gap.
    trail->clear();
    mover->transform().setPosition({100, 0, 0});  // a jump across the map leaves no streak
    run(6.0f, 1);
    EXPECT_LE(trail->pointCount(), 1);
    EXPECT_TRUE(drawn().lines.empty() || points(drawn(), 0).front().position.x > 99);
}

// --- Particles ---------------------------------------------------------------------------------

struct Particles : EffectsTest {
    // Rate and speed are set to zero and both ends of the lifetime range are equal, so the
    // particle count comes only from what a test adds and ageing has no randomness.
    ParticleSystem* fx = nullptr;
    void SetUp() override {
        EffectsTest::SetUp();
        camera();
        fx = object("Sparks")->addComponent<ParticleSystem>();
        fx->rateOverTime = 0;
        fx->lifetime = {1, 1};
        fx->speed = {0, 0};
    }
    // Adds up the batches of the last drawn frame, while particleCount() asks the component;
    // comparing the two shows that live particles are drawn.
    int drawnParticles() {
        int n = 0;
        for (const ParticleBatch& b : drawn().particleBatches) n += static_cast<int>(b.count);
        return n;
    }
};

TEST_F(Particles, BurstsFireAtTheirTimeAndTheRateFillsIn) {
    fx->duration = 1;
    fx->bursts = {{0, 5}, {0.5f, 7}};
    // The system starts by itself, as the play-on-awake test shows. Stopping and playing again
    // puts the cycle at time 0 with the bursts already set.
    fx->stop(true);
    fx->play();
    frame();
    EXPECT_EQ(fx->particleCount(), 5) << "the burst at 0 fires on the first step";
    frame(27);  // 0.47 s
    EXPECT_EQ(fx->particleCount(), 5);
    frame(4);  // 0.53 s
    // 32 frames are 0.53 s, so both bursts have fired, 5 + 7 = 12, and with a lifetime of 1 s none
    // of the first five has died.
    EXPECT_EQ(fx->particleCount(), 12) << "the burst at 0.5 s";
    EXPECT_EQ(drawnParticles(), 12);

    fx->bursts.clear();
    fx->clear();
    fx->rateOverTime = 30;
    // Longer than the second measured below, so no particle dies and the count equals the number
    // emitted.
    fx->lifetime = {10, 10};
    frame(60);
    EXPECT_NEAR(fx->particleCount(), 30, 1) << "a second at 30 a second";
}

TEST_F(Particles, ParticlesDieAfterTheirLifetimeAndAStoppedSystemRunsOut) {
    fx->lifetime = {0.5f, 0.5f};
    fx->emit(10);
    EXPECT_EQ(fx->particleCount(), 10);
    // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 is stepped over because there rounding of
    // the summed frame times would decide whether 0.5 s has been reached.
    frame(29);
    EXPECT_EQ(fx->particleCount(), 10);
    frame(2);
    EXPECT_EQ(fx->particleCount(), 0);

    fx->rateOverTime = 20;
    fx->lifetime = {0.3f, 0.3f};
    fx->play();
    // Half a second is longer than the 0.3 s lifetime, so particles are already dying and being
    // replaced when stop() is called.
    frame(30);
    EXPECT_TRUE(fx->isPlaying());
    ASSERT_GT(fx->particleCount(), 0);
    // Without an argument stop() only ends emission: the living particles stay and run out on
    // their own.
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());
    int left = fx->particleCount();
    frame();
    EXPECT_LE(fx->particleCount(), left) << "no new ones after stop";
    frame(30);
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(Particles, ASingleCycleEndsAndIsNoLongerPlayingOnceItsParticlesAreGone) {
    fx->looping = false;
    fx->duration = 0.5f;
    fx->rateOverTime = 20;
    fx->lifetime = {0.25f, 0.25f};
    fx->stop(true);
    fx->play();
    frame(30);  // the cycle ended at 0.5 s
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying()) << "its last particles are still alive";
    // Particles born just before the cycle ended live another 0.25 s, which is 15 frames; 20 get
    // past the last of them.
    frame(20);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
}

// Each source alone asks for more than the cap: emit wants 20, the burst 50, and the rate about 16
// a frame. The lifetime of 1 s outlasts the five frames, so the eight stay the same number
// throughout.
TEST_F(Particles, MaxParticlesCapsEverySource) {
    fx->maxParticles = 8;
    fx->emit(20);
    EXPECT_EQ(fx->particleCount(), 8);
    fx->bursts = {{0, 50}};
    fx->rateOverTime = 1000;
    fx->play();
    frame(5);
    EXPECT_EQ(fx->particleCount(), 8);
}

TEST_F(Particles, ShapesPlaceParticlesWhereTheySay) {
    struct Case {
        ParticleShape shape;
        const char* name;
        // Takes the system as well as the point, so the limits come from its own radius, box and
        // length. A plain function pointer is enough because the lambdas capture nothing.
        bool (*inside)(Vector3 local, const ParticleSystem& fx);
    };
    const Case cases[] = {
        {ParticleShape::Point, "point", [](Vector3 p, const ParticleSystem&) { return p.length() < 1e-4f; }},
        {ParticleShape::Sphere, "sphere",
         [](Vector3 p, const ParticleSystem& s) { return p.length() <= s.radius + 1e-4f; }},
        {ParticleShape::Box, "box",
         [](Vector3 p, const ParticleSystem& s) {
             return std::fabs(p.x) <= s.box.x / 2 + 1e-4f && std::fabs(p.y) <= s.box.y / 2 + 1e-4f &&
                    std::fabs(p.z) <= s.box.z / 2 + 1e-4f;
         }},
        {ParticleShape::Line, "line",
         [](Vector3 p, const ParticleSystem& s) {
             return std::fabs(p.x) < 1e-4f && std::fabs(p.y) < 1e-4f && std::fabs(p.z) <= s.length / 2 + 1e-4f;
         }},
    };
    // With the emitter moved and turned, a shape laid out along world axes or around the origin
    // would fail the checks, which are made in the emitter's space.
    fx->transform().setPosition({3, 4, 5});
    fx->transform().setRotation(Quaternion::euler(0, 90, 0));
    fx->radius = 2;
    fx->box = {1, 2, 3};
    fx->setShapeLength(8);
    for (const Case& c : cases) {
        // Drops the previous shape's particles, so that the 200 drawn all belong to this case.
        fx->clear();
        fx->shape = c.shape;
        fx->emit(200);
        frame();
        ASSERT_EQ(drawnParticles(), 200) << c.name;
        float spanZ = 0;
        for (const Particle& p : drawn().particles) {
            Vector3 local = fx->transform().inverseTransformPoint(p.position);
            EXPECT_TRUE(c.inside(local, *fx)) << c.name << " at " << local.x << ", " << local.y << ", " << local.z;
            spanZ = std::max(spanZ, std::fabs(local.z));
        }
        // The inside check alone would accept every particle sitting at the centre. The line
        // reaches 4 each way, so among 200 spread evenly some must lie beyond 3.
        if (c.shape == ParticleShape::Line) {
            EXPECT_GT(spanZ, 3.0f) << "spread along the whole length";
        }
    }
}

TEST_F(Particles, MeshShapeEmitsInsideTheRenderersBounds) {
    MeshRenderer* target = box("Body", {0, 5, 0});
    // A box of 1 by 2 by 1 centred at y = 5 spans x from -0.5 to 0.5 and y from 4 to 6. The
    // emitter stays at the origin, so particles placed around it would fail.
    target->size = {1, 2, 1};
    fx->setShapeMesh(target);
    fx->emit(100);
    frame();
    for (const Particle& p : drawn().particles) {
        EXPECT_LE(std::fabs(p.position.x), 0.5f + 1e-4f);
        EXPECT_GE(p.position.y, 4.0f - 1e-4f);
        EXPECT_LE(p.position.y, 6.0f + 1e-4f);
    }
    fx->clear();
    // The mesh shape stays selected when its target is taken away, so emit adds nothing instead of
    // falling back to the emitter's position.
    fx->setShapeMesh(nullptr);
    fx->emit(10);
    EXPECT_EQ(fx->particleCount(), 0) << "no mesh to emit from, nothing emitted";
}

TEST_F(Particles, GravitySpeedColourAndSizeChangeOverLife) {
    fx->gravity = 1;
    fx->lifetime = {2, 2};
    fx->startColor = Color::white();
    fx->endColor = Color::clear();
    fx->size = {0.4f, 0.4f};
    // A factor on the starting size and not a size in metres: halfway through life it is 0.75, and
    // 0.4 * 0.75 = 0.3, where an absolute end size would give 0.45.
    fx->endSize = 0.5f;
    fx->emit(1);
    frame(60);  // one second of free fall from rest
    ASSERT_EQ(drawn().particles.size(), 1u);
    const Particle& p = drawn().particles[0];
    // Free fall for 1 s is 4.9 m; the tolerance covers the error of adding it up in 60 steps.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.2f);
    // One second of a two-second life is the midpoint, so alpha has gone from 1 to 0.5.
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(p.size, 0.3f, 0.01f);
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitterAndLocalOnesMoveWithIt) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        fx->clear();
        fx->transform().setPosition({});
        fx->simulationSpace = space;
        fx->emit(1);
        // Moved after emitting but before the frame: world-space particles keep the place where
        // they were born, x = 0, and local ones are carried along to x = 10.
        fx->transform().setPosition({10, 0, 0});
        frame();
        ASSERT_EQ(drawn().particles.size(), 1u);
        float expected = space == SimulationSpace::World ? 0.0f : 10.0f;
        EXPECT_NEAR(drawn().particles[0].position.x, expected, 1e-4f);
    }
}

TEST_F(Particles, PlayOnAwakeRestartsWhenTheObjectComesBackAndDeactivatingClears) {
    fx->rateOverTime = 60;
    fx->lifetime = {5, 5};
    frame(10);
    ASSERT_TRUE(fx->isPlaying());
    ASSERT_GT(fx->particleCount(), 0);
    // The count is read with no frame in between, so deactivating has to clear the particles
    // itself and not leave it to the next step.
    fx->gameObject().setActive(false);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
    frame(5);
    fx->gameObject().setActive(true);
    EXPECT_TRUE(fx->isPlaying());
    frame(10);
    EXPECT_GT(fx->particleCount(), 0);

    // With the flag off, the same off-and-on switch must leave the system stopped until it is told
    // to play.
    fx->playOnAwake = false;
    fx->gameObject().setActive(false);
    fx->gameObject().setActive(true);
    EXPECT_FALSE(fx->isPlaying());
    // callOp reaches the component's operations by name, with an argument where one is needed, as
    // Emit takes its count below.
    EXPECT_TRUE(fx->callOp("Play"));
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(fx->callOp("Emit", 3));
}

}  // namespace
}  // namespace silk

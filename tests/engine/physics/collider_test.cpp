// Colliders edited at run time: size and centre, switching off, moving between bodies, bad shapes.

#include <optional>

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

using Colliders = PhysicsTest;

// Rays start outside every collider: one that starts inside a collider does not see it.
float distanceAlongZ(const PhysicsWorld& w, Vector3 from) {
    // A miss comes back as -1, a value no hit distance can take, so one EXPECT_NEAR can check for
    // either a hit or a miss.
    auto hit = w.raycast(from, {0, 0, 1}, 100);
    return hit ? hit->distance : -1;
}

// Both boxes are made from one descriptor with only the position changed, so they start with equal
// shapes. An edit that leaked from one collider into another of the same shape would show up in
// the twin's ray distance and bounds.
TEST_F(Colliders, BoxResizedAtRunTimeReachesFurtherAndLeavesItsTwinAlone) {
    ColliderDesc d;
    d.shape = ColliderShape::box({1, 1, 1});
    d.position = {0, 0, 10};
    ColliderHandle resized = world.createCollider(d);
    d.position = {5, 0, 10};
    ColliderHandle twin = world.createCollider(d);
    EXPECT_NEAR(distanceAlongZ(world, {0, 1, -10}), -1, 1e-4f);  // above the 1 m box

    // Reach towards whoever comes from -Z: centre (0, 1, -7), size (1, 6, 15) in the box's space.
    world.setShape(resized, ColliderShape::box({1, 6, 15}, {0, 1, -7}));
    // The box's centre is now at z = 10 - 7 = 3 and its near face at 3 - 7.5 = -4.5, which is 5.5
    // m from the ray's start. In Y it spans -2 to 4, so the ray at y = 1 that missed before now
    // hits.
    EXPECT_NEAR(distanceAlongZ(world, {0, 1, -10}), 10 + 10 - 7 - 7.5f, 1e-3f);
    // The twin's near face is still at 10 - 0.5 = 9.5, hence 19.5 from z = -10.
    EXPECT_NEAR(distanceAlongZ(world, {5, 0, -10}), 19.5f, 1e-3f);
    EXPECT_NEAR(distanceAlongZ(world, {0, 1, 0}), -1, 1e-4f);  // from inside it
    EXPECT_EQ(world.shape(resized).size, (Vector3{1, 6, 15}));
    Vector3 mn, mx;
    world.bounds(twin, mn, mx);
    EXPECT_NEAR(mx.z - mn.z, 1.0f, 0.05f);
    (void)twin;
}

TEST_F(Colliders, ResizingABodysColliderKeepsItsContactsGoing) {
    addGround();
    ColliderHandle c;
    BodyHandle b = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}), 0, false, 0, &c);
    // The first landing's events are dropped here, so the counts below cover only what follows the
    // resize.
    run(20);
    // The box grows about its centre: resting at y = 0.5, it now spans -1 to 2 and starts 1 m deep
    // in the ground. The solver has to lift it without ending and restarting the contact.
    world.setShape(c, ColliderShape::box({1, 3, 1}));
    auto events = run(60);
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 0);
    EXPECT_EQ(count(events, ContactEventType::CollisionEnter), 0);
    EXPECT_NEAR(world.position(b).y, 1.5f, 0.03f);  // pushed up to stand on its new height
}

TEST_F(Colliders, AColliderMadeInAFreedSlotHasItsOwnShapeAndLayer) {
    // A freed slot keeps its last shape for a collider just like it; any other gets its own.
    PhysicsSettings settings;
    // The last case puts its collider on layer 1, so the layer is added before the world is built
    // from these settings.
    settings.addLayer("Other");
    PhysicsWorld w(settings);
    struct Case {
        ColliderShape shape;
        int layer;
        float hitAt;  // where a ray along +X from x = -5 meets it
    };
    // Order matters, because each collider is destroyed before the next is made. The first two
    // cases are identical and the later ones change radius, kind, centre or layer. The distance is
    // 5 plus the centre's X minus the half-width: radius 1 gives 4.0, and radius 0.5 centred at
    // 0.5 gives 5.0.
    const Case cases[] = {{ColliderShape::sphere(0.5f), 0, 4.5f}, {ColliderShape::sphere(0.5f), 0, 4.5f},
                          {ColliderShape::sphere(1.0f), 0, 4.0f}, {ColliderShape::box({1, 1, 1}), 0, 4.5f},
                          {ColliderShape::sphere(0.5f, {0.5f, 0, 0}), 0, 5.0f}, {ColliderShape::sphere(0.5f), 1, 4.5f}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        ColliderDesc d;
        d.shape = c.shape;
        d.layer = c.layer;
        ColliderHandle h = w.createCollider(d);
        std::optional<RaycastHit> hit = w.raycast({-5, 0, 0}, {1, 0, 0}, 10, LayerMask(1) << c.layer);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, c.hitAt, 1e-3f);
        // With the mask inverted, the only collider in the world must be missed. A hit here would
        // mean it still sat on some other layer.
        EXPECT_FALSE(w.raycast({-5, 0, 0}, {1, 0, 0}, 10, ~(LayerMask(1) << c.layer)).has_value());
        w.destroyCollider(h);
    }
}

TEST_F(Colliders, ScaleAppliesPerShapeKind) {
    struct Case {
        ColliderShape shape;
        float halfHeight;  // of the scaled shape along Y
    };
    ColliderShape box = ColliderShape::box({1, 1, 1});
    box.scale = {1, 3, 1};
    ColliderShape ball = ColliderShape::sphere(0.5f);
    ball.scale = {1, 1, 4};  // a sphere takes the largest axis
    ColliderShape pill = ColliderShape::capsule(0.5f, 2, 1);
    pill.scale = {2, 1.5f, 1};  // radius 1, height 3: all cylinder gone but the caps
    // Half-heights: the box gives 0.5 * 3 = 1.5, the ball 0.5 * 4 = 2 although its Y scale is 1,
    // and the capsule 2 * 1.5 / 2 = 1.5.
    const Case cases[] = {{box, 1.5f}, {ball, 2.0f}, {pill, 1.5f}};
    for (const Case& c : cases) {
        ColliderDesc d;
        d.shape = c.shape;
        ColliderHandle h = world.createCollider(d);
        Vector3 mn, mx;
        world.bounds(h, mn, mx);
        EXPECT_NEAR(mx.y, c.halfHeight, 0.02f) << int(c.shape.type);
        world.destroyCollider(h);
    }
}

TEST_F(Colliders, DisabledSolidIsNeitherHitNorMet) {
    ColliderHandle wall = addStatic({0, 0, 5}, ColliderShape::box({4, 4, 1}));
    world.setEnabled(wall, false);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100));
    world.setGravity({0, 0, 0});
    BodyHandle b = addBody({0, 0, 0}, ColliderShape::sphere(0.25f));
    world.setVelocity(b, {0, 0, 5});
    EXPECT_TRUE(run(60).empty());
    // The wall spans z = 4.5 to 5.5, so the ball has gone right through it.
    EXPECT_GT(world.position(b).z, 5.5f);
    world.setEnabled(wall, true);
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_TRUE(world.isEnabled(wall));
}

TEST_F(Colliders, EachColliderOfACompoundReportsItsOwnContact) {
    addGround();
    BodyDesc bd;
    bd.position = {0, 1, 0};
    BodyHandle table = world.createBody(bd);
    ColliderHandle legs[2];
    for (int i = 0; i < 2; ++i) {
        ColliderDesc leg;
        leg.body = table;
        // Each leg reaches from 0.6 below the body's origin up to the origin, and the top lies
        // above that. Only the legs can touch the ground, and the table rests at y = 0.6.
        leg.shape = ColliderShape::box({0.2f, 0.6f, 0.2f}, {i ? 0.8f : -0.8f, -0.3f, 0});
        leg.user = uint64_t(i + 1);
        legs[i] = world.createCollider(leg);
    }
    ColliderDesc top;
    top.body = table;
    top.shape = ColliderShape::box({2, 0.1f, 1}, {0, 0.05f, 0});
    world.createCollider(top);

    auto events = run(100);
    ASSERT_EQ(count(events, ContactEventType::CollisionEnter), 2);
    // The two legs land together, so either may be reported first.
    EXPECT_TRUE((events[0].colliderA == legs[0] && events[1].colliderA == legs[1]) ||
                (events[0].colliderA == legs[1] && events[1].colliderA == legs[0]));
    EXPECT_NEAR(world.position(table).y, 0.6f, 0.02f);
}

TEST_F(Colliders, AttachDetachAndRemovingTheBodyLeaveAStaticCollider) {
    world.setGravity({0, 0, 0});
    ColliderHandle c = addStatic({3, 0, 0}, ColliderShape::sphere(0.5f));
    BodyDesc bd;
    bd.position = {0, 0, 0};
    BodyHandle b = world.createBody(bd);
    // The pose given is relative to the body: the collider leaves x = 3 for (0, 2, 0), where the
    // next ray finds it.
    world.attach(c, b, {0, 2, 0}, {});
    EXPECT_EQ(world.body(c), b);
    auto hit = world.raycast({0, 2, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, b);
    world.teleport(b, {10, 0, 0}, {});
    EXPECT_TRUE(world.raycast({10, 2, -5}, {0, 0, 1}, 10));
    // Destroying the body must only detach the collider, which stays valid at the world position
    // the teleport gave it.
    world.destroyBody(b);
    ASSERT_TRUE(world.isValid(c));
    EXPECT_TRUE(world.body(c).isNull());
    EXPECT_NEAR(world.colliderPosition(c).x, 10.0f, 1e-5f);
    hit = world.raycast({10, 2, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->body.isNull());
}

TEST_F(Colliders, BoxLandsOnAStaticMesh) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that the cross product of their edges points to +Y, the side the
    // box lands on.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderShape floor = ColliderShape::triangleMesh(mesh);
    floor.scale = {2, 1, 2};
    ColliderHandle ground = addStatic({0, 1, 0}, floor);
    // The unscaled mesh ends at x = 5 and the scaled one at x = 10, so a box at x = 8 lands only
    // if the scale is applied.
    BodyHandle b = addBody({8, 3, 0}, ColliderShape::box({1, 1, 1}));  // over the scaled part
    auto events = run(100);
    ASSERT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(events[0].colliderB, ground);
    EXPECT_NEAR(events[0].contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(world.position(b).y, 1.5f, 0.03f);
}

TEST_F(Colliders, BadShapesAreRefusedWithAReason) {
    BodyHandle b = world.createBody(BodyDesc{});
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 2};
    auto broken = std::make_shared<TriangleMesh>(*mesh);
    broken->indices = {0, 1, 7};
    ColliderShape nan = ColliderShape::box({NAN, 1, 1});
    ColliderShape sideways = ColliderShape::capsule(0.5f, 2, 3);
    struct Case {
        ColliderShape shape;
        BodyHandle body;
        int layer;
        const char* message;
    };
    const Case cases[] = {
        {nan, {}, 0, "not a finite number"},
        {sideways, {}, 0, "capsule direction"},
        {ColliderShape::triangleMesh(mesh), b, 0, "can only be static"},
        {ColliderShape::triangleMesh(broken), {}, 0, "past its 3 vertices"},
        {ColliderShape::triangleMesh(nullptr), {}, 0, "whole triangles"},
        {ColliderShape::box({1, 1, 1}), {}, 31, "no layer 31"},
        {ColliderShape::box({1, 1, 1}), BodyHandle{9, 1}, 0, "stale body handle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh capture for each case keeps an earlier case's message from satisfying a later
        // check.
        log::Capture capture;
        ColliderDesc d;
        d.shape = c.shape;
        d.body = c.body;
        d.layer = c.layer;
        EXPECT_TRUE(world.createCollider(d).isNull());
        EXPECT_TRUE(capture.contains(log::Level::Error, c.message));
    }
    // The mesh refused on a body above is accepted without one, so it was the body that ruled it
    // out, not its geometry.
    ColliderDesc ok;
    ok.shape = ColliderShape::triangleMesh(mesh);
    ColliderHandle h = world.createCollider(ok);
    EXPECT_TRUE(world.isValid(h));
    log::Capture capture;
    world.setShape(h, nan);  // a failed edit keeps the old shape
    EXPECT_EQ(world.shape(h).type, ShapeType::Mesh);
    world.destroyCollider(h);
    // The second destroy of the same handle is deliberate: it must log an error and do nothing
    // else.
    world.destroyCollider(h);
    EXPECT_TRUE(capture.contains(log::Level::Error, "stale collider handle"));
    world.step(kStep);
}

}  // namespace
}  // namespace silk::test

// Raycasts and sphere overlaps.

#include <algorithm>
#include <limits>

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

// Checks rays and sphere overlaps directly on the physics world, with colliders at known places
// and distances worked out from their sizes. This function adds two named layers after Default,
// and the fixture hands the result to its world and keeps the matching numbers for use in masks.
// No test here steps the world, so a collider must be visible to queries as soon as it is created.
// Hits are compared by handle, and the user values given at creation show that a hit carries its
// owner's data.
PhysicsSettings twoLayers() {
    PhysicsSettings s;
    s.addLayer("Enemy");
    s.addLayer("Wall");
    return s;
}

class Query : public PhysicsTest {
protected:
    Query() : PhysicsTest(twoLayers()) {}
    // These numbers rely on the order of the addLayer calls above: Default is 0, so Enemy becomes
    // 1 and Wall becomes 2. Change both places together.
    const int enemy = 1, wall = 2;
};

TEST_F(Query, RaycastRespectsLengthLayerMaskAndTriggers) {
    // The box is 1 deep, so its front is at 4.5. The cases use 4.4 and 4.6 as lengths to test just
    // short of it and just past it.
    ColliderHandle near = addStatic({0, 0, 5}, ColliderShape::box({2, 2, 1}), enemy, false, 1);
    ColliderHandle far = addStatic({0, 0, 10}, ColliderShape::box({2, 2, 1}), wall, false, 2);
    ColliderHandle zone = addStatic({0, 0, 2}, ColliderShape::box({2, 2, 1}), 0, true, 3);

    struct Case {
        const char* name;
        float length;
        LayerMask mask;
        TriggerQuery triggers;
        ColliderHandle expected;  // null: no hit
        float distance;
    };
    LayerMask all = kAllLayers, enemyOnly = LayerMask(1) << enemy, wallOnly = LayerMask(1) << wall;
    const Case cases[] = {
        {"nearest solid", 100, all, TriggerQuery::Ignore, near, 4.5f},
        {"too short to reach", 4.4f, all, TriggerQuery::Ignore, {}, 0},
        {"just long enough", 4.6f, all, TriggerQuery::Ignore, near, 4.5f},
        {"mask skips the enemy", 100, wallOnly, TriggerQuery::Ignore, far, 9.5f},
        {"mask with nothing on it", 100, LayerMask(1) << 20, TriggerQuery::Ignore, {}, 0},
        {"trigger when asked", 100, all, TriggerQuery::Collide, zone, 1.5f},
        {"trigger off its layer", 100, enemyOnly, TriggerQuery::Collide, near, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, c.length, c.mask, c.triggers);
        // A null handle marks a case that must miss, and the rest of the loop would read a hit
        // that is not there.
        if (c.expected.isNull()) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hit->user, world.user(c.expected));
    }
}

TEST_F(Query, RaycastAllIsSortedAndReportsBodies) {
    world.setGravity({0, 0, 0});
    // The colliders are created at 9, 3 and 6 on purpose, so that a sorted result cannot simply be
    // the order of creation.
    addStatic({0, 0, 9}, ColliderShape::box({2, 2, 1}), wall);
    BodyHandle b = addBody({0, 0, 3}, ColliderShape::sphere(0.5f), enemy, false, 44);
    addStatic({0, 0, 6}, ColliderShape::box({2, 2, 1}), wall);
    addStatic({0, 0, 4.5f}, ColliderShape::box({2, 2, 0.2f}), 0, true);  // trigger, skipped

    // The direction has length 2, yet the distances below are in metres. The direction must
    // therefore be normalised, or they would come out halved.
    auto hits = world.raycastAll({0, 0, 0}, {0, 0, 2}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
    EXPECT_EQ(hits[0].body, b);
    EXPECT_EQ(hits[0].bodyUser, 44u);
    // A static collider has no body, so callers have to expect a null handle here.
    EXPECT_TRUE(hits[1].body.isNull());
    // Length 7 reaches the sphere at 2.5 and the box at 5.5 but not the one at 8.5.
    EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 7).size(), 2u);
}

TEST_F(Query, RaycastPicksTheRightColliderOfACompoundBody) {
    world.setGravity({0, 0, 0});
    BodyDesc bd;
    BodyHandle b = world.createBody(bd);
    ColliderDesc head;
    head.shape = ColliderShape::sphere(0.3f);
    head.body = b;
    // The head covers y from 1.2 to 1.8 and the torso from -0.5 to 0.5, so each ray below can meet
    // only one of them.
    head.position = {0, 1.5f, 0};
    head.layer = enemy;
    ColliderHandle headC = world.createCollider(head);
    ColliderDesc torso;
    torso.shape = ColliderShape::box({0.6f, 1.0f, 0.4f});
    torso.body = b;
    torso.layer = wall;
    ColliderHandle torsoC = world.createCollider(torso);

    auto h1 = world.raycast({0, 1.5f, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(h1);
    EXPECT_EQ(h1->collider, headC);
    auto h2 = world.raycast({0, 0, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(h2);
    EXPECT_EQ(h2->collider, torsoC);
    // Masking out the torso's layer lets a ray through it even though it is the same body.
    EXPECT_FALSE(world.raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask(1) << enemy));
}

TEST_F(Query, RaycastHitsStaticMeshFromEitherSide) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their own normal points up. The ray from below must still
    // report a normal of -1, so the reported normal is turned to face the ray.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderHandle floor = addStatic({0, 1, 0}, ColliderShape::triangleMesh(mesh));
    auto down = world.raycast({1, 5, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->collider, floor);
    // The mesh is placed at y = 1, so a ray from y = 5 travels 4.
    EXPECT_NEAR(down->distance, 4.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
    auto up = world.raycast({1, -5, 1}, {0, 1, 0}, 10);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);
    // Starts at x = 6, past the mesh edge at 5.
    EXPECT_FALSE(world.raycast({6, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(Query, BadRaysAreLoggedAndMissQuietlyOtherwise) {
    addStatic({0, 0, 5}, ColliderShape::box({2, 2, 1}));
    log::Capture capture;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 10));
    EXPECT_TRUE(capture.contains(log::Level::Error, "no length"));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, -1));
    EXPECT_TRUE(capture.contains(log::Level::Error, "negative length"));
    // Drops the two errors above, so that the final check for an empty log speaks only for the two
    // rays that follow.
    capture.clear();
    // A length of zero counts as a valid ray that reaches nothing. It misses without an error,
    // unlike a negative length, and an infinite one is accepted as well.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 0));
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(capture.entries().empty());
}

TEST_F(Query, OverlapSphereFindsExactlyTheCollidersInside) {
    world.setGravity({0, 0, 0});
    ColliderHandle inside = addStatic({1, 0, 0}, ColliderShape::box({1, 1, 1}), enemy);
    ColliderHandle grazing = addStatic({0, 0, 2.4f}, ColliderShape::sphere(0.5f), wall);  // 0.1 into the sphere
    addStatic({0, 0, -2.6f}, ColliderShape::sphere(0.5f), wall);                           // 0.1 short of it
    addStatic({-3.1f, 0, 0}, ColliderShape::box({1, 1, 1}), enemy);                         // 0.6 short of it
    ColliderHandle bodyPart;
    // The capsule reaches up to y = -1.5 while its centre lies right at the sphere's edge, so the
    // shape counts and not just the position.
    addBody({0, -2, 0}, ColliderShape::capsule(0.25f, 1.0f), enemy, false, 0, &bodyPart);
    ColliderHandle zone = addStatic({0, 0, 0}, ColliderShape::box({0.5f, 0.5f, 0.5f}), 0, true);

    auto sorted = [](std::vector<ColliderHandle> v) {
        // The overlap's order is not relied on, so both sides of each comparison are sorted by
        // handle index.
        std::sort(v.begin(), v.end(), [](ColliderHandle a, ColliderHandle b) { return a.index < b.index; });
        return v;
    };
    // A sphere of radius 2 at the origin.
    EXPECT_EQ(sorted(world.overlapSphere({0, 0, 0}, 2.0f, 16)),
              sorted({inside, grazing, bodyPart}));
    EXPECT_EQ(sorted(world.overlapSphere({0, 0, 0}, 2.0f, 16, kAllLayers, TriggerQuery::Collide)),
              sorted({inside, grazing, bodyPart, zone}));
    EXPECT_EQ(sorted(world.overlapSphere({0, 0, 0}, 2.0f, 16, LayerMask(1) << wall)), sorted({grazing}));
    // Three solids match but at most two are asked for. Only the number is checked, because
    // nothing here fixes which two are returned.
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f, 2).size(), 2u);
    EXPECT_TRUE(world.overlapSphere({0, 10, 0}, 2.0f, 16).empty());
}

}  // namespace
}  // namespace silk::test

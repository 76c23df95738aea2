// Rigidbodies, colliders and joints through their components: transforms moving bodies and bodies
// moving transforms, run-time changes, and components coming and going.

#include "tests/engine/physics/component_fixture.h"

namespace silk::test {
namespace {

using Bodies = ComponentTest;

TEST_F(Bodies, KinematicMovedByItsTransformPushesADynamicBody) {
    // A paddle slides along +X into a crate standing on the ground.
    load(std::string(kGround) + R"(,
        {"name": "Paddle", "position": [-2, 0.5, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "BoxCollider", "fields": {"size": [0.2, 1, 2]}}, {"type": "ContactLog"}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]})");
    frames(10);  // settle
    Transform& paddle = object("Paddle").transform();
    for (int i = 0; i < 50; ++i) {
        paddle.translate({0.05f, 0, 0}, Space::World);  // 2.5 m/s
        frames(1);
    }
    EXPECT_NEAR(paddle.position().x, 0.5f, 1e-4f);  // the body never moved the transform
    EXPECT_NEAR(get<Rigidbody>("Paddle").position().x, 0.5f, 1e-3f);
    // The crate was pushed ahead of the paddle: its near face is at or past the paddle's far face.
    float crateX = object("Crate").transform().position().x;
    EXPECT_GT(crateX, 0.5f + 0.1f + 0.5f - 0.05f);
    EXPECT_EQ(get<ContactLog>("Crate").count("collision"), 2);  // the ground, then the paddle
    EXPECT_EQ(get<ContactLog>("Crate").entries.back().other, "Paddle");
    EXPECT_EQ(get<ContactLog>("Paddle").entries.back().other, "Crate");
}

TEST_F(Bodies, MovingADynamicBodysTransformTeleportsItKeepingItsVelocity) {
    load(R"({"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]})");
    auto& rb = get<Rigidbody>("Ball");
    rb.setVelocity({1, 0, 0});
    frames(10);
    Transform& t = object("Ball").transform();
    t.setPosition(t.position() + Vector3{0, 5, 0});
    frames(1);
    EXPECT_NEAR(rb.position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb.position().x, 0.22f, 1e-3f);  // 0.2 before the jump, 0.02 after
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, ResizedBoxColliderTakesEffect) {
    // A box on the ground grows to twice its height: it stands twice as tall, and a ray that passed
    // over it now meets it.
    load(std::string(kGround) + R"(, {"name": "Box", "position": [0, 0.5, 0], "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    frames(20);
    RayHit hit;
    EXPECT_FALSE(Physics::raycast({-5, 1.5f, 0}, {1, 0, 0}, 10, kAllLayers, hit));
    auto& box = get<BoxCollider>("Box");
    box.setSize({1, 2, 1});
    EXPECT_FLOAT_EQ(box.size().y, 2.0f);
    frames(50);
    EXPECT_NEAR(object("Box").transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(box.bounds().max.y, 2.0f, 0.05f);
    ASSERT_TRUE(Physics::raycast({-5, 1.5f, 0}, {1, 0, 0}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);

    // A centre moved up by half a metre lifts the box by as much.
    box.setCenter({0, 0.5f, 0});
    frames(50);
    EXPECT_NEAR(object("Box").transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, ScaledObjectsScaleTheirColliders) {
    load(std::string(kGround) + R"(, {"name": "Ball", "position": [0, 3, 0], "scale": [2, 3, 2], "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
    frames(100);
    // A sphere scales by its largest axis: radius 1.5.
    EXPECT_NEAR(object("Ball").transform().position().y, 1.5f, 0.03f);
    object("Ball").transform().setLocalScale({1, 1, 1});
    frames(100);
    EXPECT_NEAR(object("Ball").transform().position().y, 0.5f, 0.03f);
}

TEST_F(Bodies, SpringJointHangsABodyFromAWorldAnchor) {
    // 2 kg on a spring of 100 N/m from the point (0, 5, 0): it settles m g / k = 0.196 m below it.
    load(R"({"name": "Weight", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "SpringJoint", "fields": {"spring": 100, "damper": 5}}]})");
    frames(400);
    auto& joint = get<SpringJoint>("Weight");
    EXPECT_TRUE(physics->physicsWorld().isValid(joint.handle()));
    Vector3 at = object("Weight").transform().position();
    EXPECT_NEAR(at.y, 5.0f - 2 * 9.81f / 100, 0.01f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    // The anchor was worked out from where the body started.
    EXPECT_NEAR(joint.connectedAnchor().y, 5.0f, 1e-4f);

    // A stiffer spring keeps that anchor and lifts the weight.
    joint.setSpring(400);
    frames(400);
    EXPECT_NEAR(joint.connectedAnchor().y, 5.0f, 1e-4f);
    EXPECT_NEAR(object("Weight").transform().position().y, 5.0f - 2 * 9.81f / 400, 0.01f);
}

TEST_F(Bodies, SpringJointAddedFromCodeTiesTwoBodiesWhateverTheOrderOfItsSettings) {
    // The web tie: spring and damper set after the joint is added, its anchor given explicitly.
    load(R"({"name": "Post", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider"}]},
        {"name": "Ball", "position": [3, 5, 0], "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]})");
    auto* joint = object("Ball").addComponent<SpringJoint>();
    joint->setConnectedBody(&get<Rigidbody>("Post"));
    joint->setSpring(100);
    joint->setDamper(50);
    joint->setAutoConfigureConnectedAnchor(false);
    joint->setConnectedAnchor({0, 0, 0});
    frames(300);
    // Pulled onto the post's centre, gently (the damper is strong): no overshoot past it.
    EXPECT_NEAR(object("Ball").transform().position().x, 0.0f, 0.05f);
    EXPECT_GT(object("Ball").transform().position().x, -0.01f);

    // Tied to its own body, a joint ties it to the world point instead.
    auto* self = object("Post").addComponent<SpringJoint>();
    self->setConnectedBody(&get<Rigidbody>("Post"));
    frames(1);
    EXPECT_TRUE(physics->physicsWorld().isValid(self->handle()));
    EXPECT_TRUE(physics->physicsWorld().springJoint(self->handle()).connectedBody.isNull());
}

TEST_F(Bodies, BonesJointedInsideOneOuterBodyAreOneFigureAndATieBetweenTwoJoinsNone) {
    // Two figures of a root with two jointed bones each (the enemies), and a crate with a loose plank
    // inside it (no joint: the plank meets the crate as before).
    auto figure = [](const char* name, float x) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}], "children": [
            {"id": ")" + name + R"(hips", "name": "hips", "position": [0, 1, 0], "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                {"type": "SphereCollider", "fields": {"radius": 0.2}}], "children": [
                {"name": "chest", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                    {"type": "SphereCollider", "fields": {"radius": 0.2}},
                    {"type": "SpringJoint", "fields": {"spring": 900, "connectedBody": ")" + name + R"(hips"}}]}]}]})";
    };
    load(figure("One", 0) + "," + figure("Two", 3) + R"(,
        {"name": "Crate", "position": [0, 0, 6], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}], "children": [
            {"name": "Plank", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    frames(1);
    PhysicsWorld& w = physics->physicsWorld();
    auto figureOf = [&](const std::string& path) { return w.figure(get<Rigidbody>(path).handle()); };
    EXPECT_NE(figureOf("One/hips"), 0u);
    EXPECT_EQ(figureOf("One/hips/chest"), figureOf("One/hips"));
    EXPECT_NE(figureOf("Two/hips"), 0u);
    EXPECT_NE(figureOf("Two/hips"), figureOf("One/hips"));
    EXPECT_EQ(figureOf("One"), 0u) << "the outer body is not jointed to its bones";
    EXPECT_EQ(figureOf("Crate/Plank"), 0u);

    // A web ties a bone of one to a bone of the other: they stay two figures.
    auto* tie = object("One/hips/chest").addComponent<SpringJoint>();
    tie->setConnectedBody(&get<Rigidbody>("Two/hips/chest"));
    frames(1);
    EXPECT_NE(figureOf("Two/hips/chest"), figureOf("One/hips/chest"));
    EXPECT_EQ(figureOf("Two/hips/chest"), figureOf("Two/hips"));
}

TEST_F(Bodies, SpringJointWithoutABodyIsAClearError) {
    log::Capture capture;
    load(R"({"name": "Loose", "components": [{"type": "SpringJoint"}]})");
    frames(2);
    EXPECT_TRUE(capture.contains(log::Level::Error, "SpringJoint on Loose needs an enabled Rigidbody"));
    EXPECT_EQ(capture.count("SpringJoint on Loose"), 1);  // said once, not every step
}

TEST_F(Bodies, CollidersFollowTheNearestEnabledBody) {
    load(R"({"name": "Root", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}], "children": [
        {"name": "Part", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}], "children": [
          {"name": "Tip", "position": [0, 1, 0], "components": [{"type": "SphereCollider"}]}]}]})");
    auto& root = get<Rigidbody>("Root");
    auto& part = get<BoxCollider>("Root/Part");
    auto& tip = get<SphereCollider>("Root/Part/Tip");
    EXPECT_EQ(part.attachedRigidbody(), &root);
    EXPECT_EQ(tip.attachedRigidbody(), &root);
    EXPECT_EQ(root.attachedColliders().size(), 2u);

    // A body added in between takes the tip over; removing it hands the tip back.
    auto* middle = object("Root/Part").addComponent<Rigidbody>();
    EXPECT_EQ(part.attachedRigidbody(), middle);
    EXPECT_EQ(tip.attachedRigidbody(), middle);
    EXPECT_TRUE(root.attachedColliders().empty());
    middle->setEnabled(false);
    EXPECT_EQ(tip.attachedRigidbody(), &root);
    EXPECT_EQ(part.attachedRigidbody(), &root);

    // Without any body the colliders are static and stay where they are.
    root.setEnabled(false);
    EXPECT_EQ(tip.attachedRigidbody(), nullptr);
    EXPECT_TRUE(tip.inWorld());
    EXPECT_NEAR(tip.bounds().center().y, 2.0f, 1e-3f);
    root.setEnabled(true);
    EXPECT_EQ(tip.attachedRigidbody(), &root);

    // Moved under an object outside the body, the tip becomes static.
    GameObject* outside = world->createObject("Outside");
    object("Root/Part/Tip").transform().setParent(&outside->transform());
    frames(1);
    EXPECT_EQ(tip.attachedRigidbody(), nullptr);
    EXPECT_EQ(root.attachedColliders().size(), 1u);
}

TEST_F(Bodies, ACompoundPartMovedByCodeMovesWithinItsBody) {
    load(std::string(kGround) + R"(, {"name": "Cart", "position": [0, 0.5, 0], "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}], "children": [
          {"name": "Flag", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}]}]})");
    frames(20);
    object("Cart/Flag").transform().setLocalPosition({0, 3, 0});
    frames(1);
    EXPECT_NEAR(get<BoxCollider>("Cart/Flag").bounds().center().y, 3.5f, 0.02f);
    EXPECT_NEAR(object("Cart").transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, NestedBodiesKeepTheirOwnPosesWhenTheBodyAboveMoves) {
    // A loose body under another one: the upper body falls, the lower one sleeps on the ground. Writing
    // the upper pose drags the lower transform along; it must be put back where its body is. The upper
    // body is made last, so the order bodies were made in cannot do the job by luck.
    load(std::string(kGround) + R"(, {"name": "Upper", "position": [0, 4, 0], "components": [
        {"type": "Rigidbody", "enabled": false}, {"type": "BoxCollider"}], "children": [
          {"name": "Lower", "position": [3, -3.5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    auto& lower = get<Rigidbody>("Upper/Lower");
    get<Rigidbody>("Upper").setEnabled(true);
    frames(1);
    lower.sleep();
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        Vector3 at = object("Upper/Lower").transform().position();
        worst = std::max(worst, (at - Vector3{3, 0.5f, 0}).length());
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_TRUE(lower.isSleeping());
    EXPECT_NEAR(object("Upper").transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, MovePositionOnAKinematicBodyReachesItsTransformAfterTheStep) {
    load(R"({"name": "Lift", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]})");
    auto& rb = get<Rigidbody>("Lift");
    rb.movePosition({0, 2, 0});
    rb.moveRotation(Quaternion::euler(0, 90, 0));
    EXPECT_NEAR(object("Lift").transform().position().y, 0.0f, 1e-6f);  // not before the step
    frames(1);
    EXPECT_NEAR(object("Lift").transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(object("Lift").transform().eulerAngles().y, 90.0f, 0.01f);
    frames(5);
    EXPECT_NEAR(rb.position().y, 2.0f, 1e-4f);  // and stays there
}

TEST_F(Bodies, MovePositionOnADynamicBodyPutsItThereAndLetsItGoOn) {
    load(R"({"name": "Ball", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]})");
    auto& rb = get<Rigidbody>("Ball");
    rb.movePosition({0, 3, 0});
    EXPECT_NEAR(rb.position().y, 3.0f, 1e-6f);  // where it is going
    frames(1);
    EXPECT_NEAR(object("Ball").transform().position().y, 3.0f, 1e-4f);
    rb.setVelocity({1, 0, 0});
    frames(5);
    EXPECT_NEAR(rb.position().x, 0.1f, 1e-4f);
    EXPECT_NEAR(object("Ball").transform().position().x, 0.1f, 1e-4f);
}

TEST_F(Bodies, SettingsReachTheBodyAndSurviveDisabling) {
    load(R"({"name": "Crate", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody", "fields": {"constraints": ["FreezePositionX", "FreezeRotation"],
                                         "collisionDetectionMode": "ContinuousDynamic"}},
        {"type": "BoxCollider"}]})");
    auto& rb = get<Rigidbody>("Crate");
    PhysicsWorld& pw = physics->physicsWorld();
    EXPECT_EQ(pw.constraints(rb.handle()), kFreezePositionX | kFreezeRotation);
    EXPECT_EQ(pw.collisionDetection(rb.handle()), CollisionDetection::ContinuousDynamic);
    rb.addForce({10, 0, 0}, ForceMode::VelocityChange);
    frames(1);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-5f);  // X is locked
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 0});
    rb.setMass(5);
    object("Crate").setActive(false);
    EXPECT_TRUE(rb.handle().isNull());
    EXPECT_EQ(rb.velocity(), Vector3{});  // no body, no motion
    object("Crate").setActive(true);
    ASSERT_FALSE(rb.handle().isNull());
    EXPECT_FLOAT_EQ(pw.mass(rb.handle()), 5.0f);
    EXPECT_FALSE(pw.usesGravity(rb.handle()));
    EXPECT_EQ(pw.constraints(rb.handle()), kFreezePositionX | kFreezeRotation);
}

TEST_F(Bodies, LayerAndGravityChangesAtRunTime) {
    // The ground is on "Player", which "Web" does not collide with.
    load(R"({"name": "Floor", "layer": "Player", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
    frames(100);
    EXPECT_NEAR(object("Ball").transform().position().y, 0.5f, 0.03f);
    object("Ball").setLayer(Layers::nameToLayer("Web"));
    get<Rigidbody>("Ball").wakeUp();
    frames(20);
    EXPECT_LT(object("Ball").transform().position().y, 0.0f);  // through the floor

    Physics::setGravity({0, 0, 0});
    EXPECT_EQ(Physics::gravity(), (Vector3{0, 0, 0}));
    get<Rigidbody>("Ball").setVelocity({0, 0, 0});
    float y = object("Ball").transform().position().y;
    frames(20);
    EXPECT_NEAR(object("Ball").transform().position().y, y, 1e-4f);
}

TEST_F(Bodies, SleepHoldsUntilWokenOrTouched) {
    load(R"({"name": "Ball", "position": [0, 5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
    auto& rb = get<Rigidbody>("Ball");
    frames(5);
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    float y = object("Ball").transform().position().y;
    frames(20);
    EXPECT_FLOAT_EQ(object("Ball").transform().position().y, y);  // it hangs in the air
    rb.wakeUp();
    frames(5);
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_LT(object("Ball").transform().position().y, y - 0.05f);
}

TEST_F(Bodies, MeshCollidersAreStaticGround) {
    struct Case {
        const char* name;
        const char* fields;
    };
    const Case cases[] = {
        {"plane", R"({"shape": "Plane", "size": [20, 0, 20]})"},
        {"box", R"({"shape": "Box", "size": [20, 1, 20]})"},
        {"triangles", R"({"shape": "Triangles", "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
                          "triangles": [0, 1, 2, 0, 2, 3]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The box mesh is one metre thick: its top is where the other two lie.
        float top = std::string(c.name) == "box" ? 0.5f : 0.0f;
        load(std::string(R"({"name": "Floor", "components": [{"type": "MeshCollider", "fields": )") + c.fields +
             R"(}]}, {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
        frames(100);
        EXPECT_NEAR(object("Ball").transform().position().y, top + 0.5f, 0.03f);
    }
}

TEST_F(Bodies, BadShapesAreClearErrorsAndFixableLater) {
    log::Capture capture;
    load(R"({"name": "Bent", "components": [{"type": "CapsuleCollider", "fields": {"direction": 4}}]},
        {"name": "Holed", "components": [{"type": "MeshCollider", "fields": {"shape": "Triangles",
            "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 2]}}]},
        {"name": "Riding", "components": [{"type": "Rigidbody"}, {"type": "MeshCollider"}]})");
    EXPECT_TRUE(capture.contains(log::Level::Error, "capsule direction must be 0 (X), 1 (Y) or 2 (Z), got 4"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "CapsuleCollider on Bent is left out"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "MeshCollider on Holed is left out"));
    EXPECT_TRUE(capture.contains(log::Level::Warning, "MeshCollider on Riding can only be static"));
    auto& capsule = get<CapsuleCollider>("Bent");
    EXPECT_FALSE(capsule.inWorld());
    EXPECT_TRUE(get<MeshCollider>("Riding").inWorld());
    EXPECT_EQ(get<MeshCollider>("Riding").attachedRigidbody(), nullptr);
    frames(2);
    capsule.setDirection(2);
    EXPECT_TRUE(capsule.inWorld());
}

TEST_F(Bodies, BadBodySettingsAreClearErrors) {
    log::Capture capture;
    load(R"({"name": "Heavy", "components": [{"type": "Rigidbody", "fields": {"mass": -2, "drag": -1}}]})");
    auto& rb = get<Rigidbody>("Heavy");
    EXPECT_TRUE(capture.contains(log::Level::Error, "Rigidbody on Heavy has mass -2"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "Rigidbody on Heavy has drag -1"));
    EXPECT_FLOAT_EQ(physics->physicsWorld().mass(rb.handle()), 1.0f);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"zero mass", [&] { rb.setMass(0); }, "mass must be above 0, got 0"},
        {"negative drag", [&] { rb.setDrag(-3); }, "drag must be finite and at least 0, got -3"},
        {"endless angular drag", [&] { rb.setAngularDrag(INFINITY); }, "angular drag must be finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        c.call();
        EXPECT_TRUE(capture.contains(log::Level::Error, c.message));
        EXPECT_TRUE(capture.contains("Heavy"));
    }
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);  // nothing taken over
    EXPECT_FLOAT_EQ(rb.drag(), 0.0f);
    EXPECT_FLOAT_EQ(rb.angularDrag(), 0.05f);
}

TEST_F(Bodies, DestroyedComponentsLeaveNothingBehind) {
    load(std::string(kGround) + R"(, {"name": "Crate", "position": [0, 0.5, 0], "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "SpringJoint"}]})");
    frames(5);
    EXPECT_EQ(physics->bodyCount(), 1u);
    EXPECT_EQ(physics->colliderCount(), 2u);
    world->destroy(&object("Crate"));
    frames(1);
    EXPECT_EQ(physics->bodyCount(), 0u);
    EXPECT_EQ(physics->colliderCount(), 1u);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
}

}  // namespace
}  // namespace silk::test

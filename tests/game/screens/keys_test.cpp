// Keys: the panel shows the saved keys, a pickup touched by a collecting collider lights the next slot,
// slides the panel in and out and saves at once; a key beyond the three slots is lost.

#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/ui/image.h"
#include "game/core/save/save_system.h"
#include "game/screens/keys_count_panel.h"
#include "tests/game/game_test.h"

namespace {

using gametest::GameTest;

// Hand and Stone have the same body and the same collider; ColliderForKey on the Hand is the one
// difference that matters to a pickup. Both start at z = -3, clear of the first key at z = 0. The
// panel waits at x = -300, hidden, and slides to 40.
std::string keysScene(int pickups) {
    std::string objects = R"(
  {"name": "Panel", "position": [-300, 0, 0], "components": [{"type": "KeysCountPanel", "fields": {
      "_keys": ["panel/K0", "panel/K1", "panel/K2"], "_showPositionX": 40, "_enabledKeyImage": "sprites/key_used.png"}}],
   "id": "panel", "children": [
     {"name": "K0", "components": [{"type": "Image", "fields": {"sprite": "sprites/key.png"}}]},
     {"name": "K1", "components": [{"type": "Image", "fields": {"sprite": "sprites/key.png"}}]},
     {"name": "K2", "components": [{"type": "Image", "fields": {"sprite": "sprites/key.png"}}]}]},
  {"name": "Hand", "position": [0, 0, -3], "components": [
     {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider", "fields": {"radius": 0.3}},
     {"type": "ColliderForKey"}]},
  {"name": "Stone", "position": [0, 5, -3], "components": [
     {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]})";
    // Pickups stand 4 apart along z, so Key1 is at z = 4 and a hand on one does not reach the
    // next. The leading comma keeps the list valid with no pickups at all.
    for (int i = 0; i < pickups; ++i)
        objects += R"(,
  {"name": "Key)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i * 4) + R"(], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "KeyForChest"}]})";
    return R"({"objects": [)" + objects + "]}";
}

// A case that needs saved keys has to set them before open(), because the panel takes its count
// and lights its slots when the scene starts.
class Keys : public GameTest {
protected:
    void open(int pickups) {
        // Physics is installed before the scene loads, so that it is in place when the colliders
        // and bodies come in.
        silk::PhysicsSystem::install(world);
        useScenes(world, {{"Level", keysScene(pickups)}});
        ASSERT_TRUE(world.loadScene("Level"));
        frames(world, 2);
        panel = find<KeysCountPanel>(world, "Panel");
        ASSERT_NE(panel, nullptr);
    }
    // Puts a collider onto the pickup at index `key` and steps a few physics steps.
    void touch(const char* who, int key) {
        // The factor 4 must match the spacing in keysScene, or the collider lands beside the key.
        world.findByPath(who)->transform().setPosition({0, 0, key * 4.0f});
        frames(world, 3);
    }
    std::string slot(int i) const { return find<silk::ui::Image>(world, "Panel/K" + std::to_string(i))->sprite().path(); }

    silk::World world;
    KeysCountPanel* panel = nullptr;
};

// Slots fill from the first one on, so two saved keys light K0 and K1.
TEST_F(Keys, PanelShowsTheKeysAlreadySaved) {
    SaveData::globalKeysForChestsCount = 2;
    open(0);
    EXPECT_EQ(panel->keysCount, 2);
    EXPECT_EQ(slot(0), "sprites/key_used.png");
    EXPECT_EQ(slot(1), "sprites/key_used.png");
    EXPECT_EQ(slot(2), "sprites/key.png");
}

// The Stone goes first and leaves the key alone, which shows that the trigger looks at who touches
// it. It is still lying there when the Hand arrives, and the key must go all the same, with one
// added to the count.
TEST_F(Keys, OnlyACollectingColliderTakesTheKeyAndTheCountIsSavedAtOnce) {
    open(1);
    touch("Stone", 0);
    EXPECT_NE(world.findByPath("Key0"), nullptr) << "not every collider collects";
    EXPECT_EQ(panel->keysCount, 0);

    touch("Hand", 0);
    EXPECT_EQ(world.findByPath("Key0"), nullptr);
    EXPECT_EQ(panel->keysCount, 1);
    EXPECT_EQ(slot(0), "sprites/key_used.png");
    EXPECT_EQ(slot(1), "sprites/key.png");
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 1);

    // What a new run of the game reads back.
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 1);
}

TEST_F(Keys, PanelSlidesInForAMomentAndBack) {
    open(1);
    // Taken before the touch, while the panel is at rest, as the place it has to come back to.
    const silk::Vector3 hidden = panel->transform().localPosition();
    touch("Hand", 0);
    // In over half a second; the second it is shown counts from the start of the slide.
    runFor(world, 0.5);
    EXPECT_NEAR(panel->transform().localPosition().x, 40, 1e-3f);
    // About 0.9 seconds after the touch, still within the second it is shown. The next 0.6 reach
    // 1.5, enough for the way back.
    runFor(world, 0.4);
    EXPECT_NEAR(panel->transform().localPosition().x, 40, 1e-3f);
    runFor(world, 0.6);
    // The panel must end exactly where it began, or repeated pickups could shift it little by
    // little.
    EXPECT_EQ(panel->transform().localPosition(), hidden);
}

// The pickup goes whether or not there is room, while the panel and the save stay at 3.
TEST_F(Keys, AFourthKeyIsLostButItsPickupStillGoes) {
    SaveData::globalKeysForChestsCount = 3;
    open(1);
    touch("Hand", 0);
    EXPECT_EQ(world.findByPath("Key0"), nullptr);
    EXPECT_EQ(panel->keysCount, 3);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 3);
}

// The third slot is filled during play here, not from the save, and the limit has to hold for that
// count too: 2 + 1 = 3, and the second pickup disappears without adding to it.
TEST_F(Keys, TwoKeysSavedAndOneFoundMakeThree) {
    SaveData::globalKeysForChestsCount = 2;
    open(2);
    touch("Hand", 0);
    EXPECT_EQ(panel->keysCount, 3);
    EXPECT_EQ(slot(2), "sprites/key_used.png");
    touch("Hand", 1);
    EXPECT_EQ(world.findByPath("Key1"), nullptr);
    EXPECT_EQ(panel->keysCount, 3);
}

// A save below zero (edited or damaged) counts from none, so the next key found lights the first slot.
TEST_F(Keys, AKeyCountBelowZeroCountsFromNone) {
    SaveData::globalKeysForChestsCount = -4;
    open(1);
    EXPECT_EQ(panel->keysCount, 0);
    touch("Hand", 0);
    EXPECT_EQ(panel->keysCount, 1);
    EXPECT_EQ(slot(0), "sprites/key_used.png");
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 1);
}

}  // namespace

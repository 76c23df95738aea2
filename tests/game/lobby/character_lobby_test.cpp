// The lobby hero: the first tap starts the jump and lets the level in half a second later, later taps
// change nothing; the overlay grows whether or not the level is ready; the keys hint.

#include "engine/physics/components/rigidbody.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/core/levels_loader.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/web_shooter_lobby.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;

// The hero with a web shooter, the tap prompt, the overlay with its mask, the hint and a loader that
// plays the scene "Next".
const char* kLobby = R"({"objects": [
  {"id": "loader", "name": "Loader", "components": [{"type": "LevelsLoader", "fields": {"levels": ["Next"]}}]},
  {"id": "shoot", "name": "ShootPoint", "position": [20, 25, 30]},
  {"id": "hero", "name": "Hero", "position": [2, 0, 1], "components": [{"type": "CharacterLobby", "fields": {
      "_webShooterLobby": "web", "_shootPoint": "shoot", "_tapToStart": "prompt", "_loadScreen": "overlay",
      "_mask": "mask", "_levelsLoader": "loader", "_tipsPoint": "tips"}}],
   "children": [
    {"id": "hand", "name": "Hand", "position": [0.3, 1, 0]},
    {"id": "web", "name": "Web", "components": [
       {"type": "WebShooterLobby", "fields": {"_startWebPosition": "hand", "_webProjectile": "web/Tip", "_lr": "web",
          "_quality": 10, "_velocity": 10, "_waveCount": 3, "_waveHeight": 0.2, "_affectCurve": [[0, 1], [1, 1]]}},
       {"type": "LineRenderer"}],
     "children": [{"name": "Tip", "position": [0.3, 1, 0], "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]}]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "prompt", "name": "Prompt", "components": [{"type": "RectTransform"}]},
    {"id": "tips", "name": "Tips", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": "overlay", "name": "Overlay", "active": false, "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [{"id": "mask", "name": "Mask", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}}]}]}]}
]})";
// The smallest scene that can stand in as a level: the tests know it by its name alone, the key
// "Next" that the loader in kLobby lists.
const char* kNext = R"({"objects": [{"name": "LevelThing"}]})";

// `hero` points into the loaded scene, so the tests use it only while "Lobby" is the active scene.
// The world is a member too, so each test starts with an empty one.
class LobbyHero : public LobbyTest {
protected:
    // The hero comes back through the member because gtest's ASSERT macros need a function that
    // returns void. With `levelExists` false the loader still asks for "Next", but the scene
    // source has no such text.
    void open(bool levelExists = true) {
        if (levelExists) useScenes(world, {{"Lobby", kLobby}, {"Next", kNext}});
        else useScenes(world, {{"Lobby", kLobby}});
        ASSERT_TRUE(world.loadScene("Lobby"));
        // loadScene only queues the scene: it arrives at the end of the first frame and lives its
        // own first frame in the second. Looking for the hero any earlier would find nothing.
        frames(world, 2);
        hero = find<CharacterLobby>(world, "Hero");
        ASSERT_NE(hero, nullptr);
    }
    // Inactive objects are found as well, which lets the tests ask a hidden overlay for its
    // activeSelf(). A path that matches nothing gives null.
    silk::GameObject* object(const char* path) const { return world.findByPath(path); }
    silk::ui::RectTransform* mask() const { return find<silk::ui::RectTransform>(world, "Canvas/Overlay/Mask"); }

    silk::World world;
    CharacterLobby* hero = nullptr;
};

TEST_F(LobbyHero, FirstTapJumpsShootsAndHidesThePrompt) {
    open();
    const silk::Vector3 from = hero->transform().position();
    auto* web = find<WebShooterLobby>(world, "Hero/Web");
    // Looked up before the tap, since the tap unparents the tip and this path no longer leads to
    // it.
    auto* tip = find<silk::Rigidbody>(world, "Hero/Web/Tip");
    hero->Tap();
    EXPECT_TRUE(hero->_isTaped);
    EXPECT_FALSE(object("Canvas/Prompt")->activeSelf());
    EXPECT_TRUE(web->draw);
    EXPECT_EQ(tip->transform().parent(), nullptr) << "the web's end leaves the rig";

    runFor(world, 0.3);  // the turn is over, the flight has begun
    EXPECT_NEAR(silk::Quaternion::angle(hero->transform().rotation(), silk::Quaternion::euler(0, 240, 0)), 0, 0.1f);
    const silk::Vector3 now = hero->transform().position();
    EXPECT_GT(now.x, from.x);
    // The flight is no straight line to the shoot point: that lies 18 across, 25 up and 29 deep
    // from the hero, yet x and y grow by equal amounts and z stays put.
    EXPECT_NEAR(now.x - from.x, now.y - from.y, 1e-3f) << "both axes travel alike";
    EXPECT_NEAR(now.z, from.z, 1e-5f);
}

TEST_F(LobbyHero, SecondTapDuringTheJumpChangesNothing) {
    open();
    auto* web = find<WebShooterLobby>(world, "Hero/Web");
    auto* tip = find<silk::Rigidbody>(world, "Hero/Web/Tip");
    hero->Tap();
    const double tapped = world.clock().time;
    runFor(world, 0.3);
    const float strength = web->_strength;
    const silk::Vector3 tipVelocity = tip->velocity();
    const int tweens = silk::Tweens::of(world).count();
    const silk::Vector3 heroAt = hero->transform().position();
    // Without a shot under way, the comparisons below would hold trivially.
    ASSERT_GT(strength, 0.0f);

    // No frame runs between this tap and the checks, so exact equality is fair: any change could
    // come only from Tap itself.
    hero->Tap();
    EXPECT_EQ(web->_strength, strength) << "the web was not shot again";
    EXPECT_EQ(tip->velocity(), tipVelocity);
    EXPECT_EQ(silk::Tweens::of(world).count(), tweens) << "no second set of jump tweens";
    EXPECT_EQ(hero->transform().position(), heroAt);

    // The level comes 0.5 s after the first tap: not sooner, and not 0.5 s after the second one.
    const double beforeDue = tapped + CharacterLobby::kLevelDelay - world.clock().time - 2 * lobbytest::kFrame;
    // With 0.3 s already gone, this runs about 0.17 s more, to two frames short of the half
    // second. The four-frame window after it closes near 0.53 s, while a delay restarted by the
    // second tap would end near 0.8 s.
    runFor(world, beforeDue);
    EXPECT_EQ(activeName(world), "Lobby");
    EXPECT_TRUE(runUntil(world, 4 * lobbytest::kFrame, [&] { return activeName(world) == "Next"; }))
        << "the level should replace the lobby right after the first tap's half second";
}

TEST_F(LobbyHero, OverlayGrowsOverTheScreenWhileTheLevelIsNotReady) {
    open(/*levelExists=*/false);  // the load never gets ready, so the lobby stays
    hero->Tap();
    runFor(world, CharacterLobby::kOverlayAfter - 2 * lobbytest::kFrame);
    EXPECT_FALSE(object("Canvas/Overlay")->activeSelf());
    EXPECT_EQ(mask()->size(), silk::Vector2(0, 0));

    // Four frames from two before the due time end two after it, so the pair of checks brackets
    // the moment the overlay appears.
    runFor(world, 4 * lobbytest::kFrame);
    EXPECT_TRUE(object("Canvas/Overlay")->activeSelf());
    // The extra 0.1 s, six frames, makes sure the growth has ended before its final size is read.
    runFor(world, CharacterLobby::kOverlaySeconds + 0.1);
    const silk::Vector2 grown = mask()->size();
    EXPECT_EQ(grown.x, grown.y);
    // Eased towards 5000 at 1.5 per second for one second: most of the way, which covers any screen.
    EXPECT_GT(grown.x, 3500.0f);
    EXPECT_LT(grown.x, 5000.0f);
    // The diagonal of a 1080 by 1920 screen is about 2203, the widest span the mask has to cover.
    EXPECT_GT(grown.x, std::hypot(1080.0f, 1920.0f));

    runFor(world, 1.0);
    EXPECT_EQ(mask()->size(), grown) << "the growth ends with the sequence";
    EXPECT_EQ(activeName(world), "Lobby");
}

TEST_F(LobbyHero, KeysHintShowsOnlyWithKeysWaiting) {
    struct Case {
        int keys;
        bool shown;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(c.keys);
        // The reset has to come before the key count is set, or it would wipe it; the count in
        // turn has to be there before the scene comes up. Each case gets its own world, and the
        // fixture's stays empty.
        restartProcess();
        SaveData::globalKeysForChestsCount = c.keys;
        silk::World w;
        useScenes(w, {{"Lobby", kLobby}, {"Next", kNext}});
        w.loadScene("Lobby");
        frames(w, 2);
        EXPECT_EQ(w.findByPath("Canvas/Tips")->activeSelf(), c.shown);
    }
}

TEST_F(LobbyHero, PreparesTheNextLevelBeforeItsFirstFrameAndHoldsItUntilTapped) {
    open();
    EXPECT_EQ(SaveData::globalLastSceneName, "Next");
    // Six times the half-second delay, so a countdown that started without a tap would show.
    runFor(world, 3.0);
    EXPECT_EQ(activeName(world), "Lobby") << "no tap, no level";
    hero->Tap();
    EXPECT_TRUE(runUntil(world, 1.0, [&] { return activeName(world) == "Next"; }));
}

TEST_F(LobbyHero, MissingPartnersAreNamedInTheLogAndTheTapStillWorks) {
    const char* bare = R"({"objects": [{"name": "Hero", "components": [{"type": "CharacterLobby"}]}]})";
    // Capturing starts before the scene loads, because the first error is logged while the hero
    // comes up.
    silk::log::Capture log;
    useScenes(world, {{"Lobby", bare}});
    world.loadScene("Lobby");
    frames(world, 2);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "Hero: CharacterLobby._levelsLoader is not set"));
    // open() is not used here, so the fixture's `hero` is still null.
    auto* h = find<CharacterLobby>(world, "Hero");
    h->Tap();
    // Long enough for the delayed level start to come due with no loader to call.
    runFor(world, 2.0);
    EXPECT_TRUE(h->_isTaped);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "CharacterLobby.Tap: no _levelsLoader"));
}

}  // namespace

// The shipped flying levels, each as it is in assets/scenes: it loads and runs without a complaint, its
// parts find each other, the hero waits on his start until the first touch, the street is three blocks
// in a row, the chase is long enough for the villain's dash, and no ring hangs inside a building. Every
// scene with a ConfigFlying is checked, so a new level is covered without a new test. The shared start
// screen waits behind the offer of skins for the first press in play, which starts the chase.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/data/assets.h"
#include "engine/physics/physics.h"
#include "game/flying/city_movement.h"
#include "game/flying/city_part.h"
#include "game/flying/progress_slider.h"
#include "game/flying/ring_flying.h"
#include "engine/ui/slider.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/keys_count_panel.h"
#include "tests/game/flying/fly_fixture.h"
#include "tests/game/shipped_level_test.h"

namespace flytest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> flyingScenes() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(silk::assets::path("scenes"))) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("templates/flying/level_base.json") != std::string::npos) out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

using ShippedLevels = gametest::ShippedLevelTest;

TEST_F(ShippedLevels, EveryFlyingLevelIsWiredAndWaitsForTheFirstTouch) {
    const std::vector<std::string> scenes = flyingScenes();
    ASSERT_GE(scenes.size(), 4u);
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        restart();
        ASSERT_NO_FATAL_FAILURE(load(name));

        ASSERT_EQ(world->findObjectsOfType<ConfigFlying>().size(), 1u);
        ASSERT_EQ(world->findObjectsOfType<CharacterFlying>().size(), 1u);
        ASSERT_EQ(world->findObjectsOfType<VillainFlyingHoverboard>().size(), 1u);
        ASSERT_EQ(world->findObjectsOfType<WinCutscene>().size(), 1u);
        CharacterFlying& hero = *world->findObjectOfType<CharacterFlying>();
        VillainFlyingHoverboard& villain = *world->findObjectOfType<VillainFlyingHoverboard>();
        WinCutscene& win = *world->findObjectOfType<WinCutscene>();

        // The cutscene and the villain have all they reach for.
        EXPECT_EQ(win._character.get(), &hero);
        EXPECT_TRUE(win._characterAnimator && win._characterView && win._characterRigidbody && win._playScreen && win._confetti);
        EXPECT_EQ(win._villain.get(), &villain);
        ASSERT_TRUE(win._winScreen);
        const auto* references = win._winScreen->getComponent<ChestsScreenReferences>();
        ASSERT_NE(references, nullptr);
        EXPECT_TRUE(references->keysCountPanel);
        EXPECT_EQ(villain._character.get(), &hero.gameObject());
        EXPECT_TRUE(villain.gameObject().compareTag("Untagged"));
        EXPECT_TRUE(win.gameObject().compareTag("Finish")) << "the finish trigger and the cutscene share their place";
        const ProgressSlider& progress = *world->findObjectOfType<ProgressSlider>();
        EXPECT_TRUE(progress._start && progress._finish && progress._slider);
        // The villain dashes 90 m; the chase is longer than that by far.
        EXPECT_GT(win.transform().position().z - villain.transform().position().z, 300);

        // Three blocks, 40 m apart in street order, the hero in the first.
        const CityMovement& city = *world->findObjectOfType<CityMovement>();
        ASSERT_EQ(city._cityParts.size(), 3u);
        EXPECT_EQ(city._offset, (silk::Vector3{0, 0, 40}));
        for (const auto& part : city._cityParts) EXPECT_EQ(part->_cityMovement.get(), &city);
        const float first = city._cityParts[0]->transform().position().z;
        EXPECT_TRUE(hero.transform().position().z > first && hero.transform().position().z < first + 40);

        // No ring in a wall or a roof of the blocks that stand now.
        for (const RingFlying* ring : world->findObjectsOfType<RingFlying>()) {
            const silk::Vector3 at = ring->transform().position();
            EXPECT_EQ(silk::Physics::overlapSphere(at, 2.3f, silk::Layers::of({"Walls", "Ground"})).size(), 0u)
                << "ring at z " << at.z;
        }

        // Nothing happens before the first touch: he stands where he is, off the Ground layer.
        const silk::Vector3 start = hero.transform().position();
        runFor(*world, 2.0);
        EXPECT_EQ(hero._currentCharacterState, CharacterStates::Idle);
        EXPECT_LT(silk::Vector3::distance(hero.transform().position(), start), 0.05f);
        EXPECT_FALSE(villain._isStarted);
        EXPECT_EQ(complaints(), std::vector<std::string>{});
    }
}

TEST_F(ShippedLevels, TheFirstPressAfterTheOfferPutsTheStartScreenAwayAndStartsTheChase) {
    ASSERT_NO_FATAL_FAILURE(load("Fly1"));
    CharacterFlying& hero = *world->findObjectOfType<CharacterFlying>();
    VillainFlyingHoverboard& villain = *world->findObjectOfType<VillainFlyingHoverboard>();
    auto press = [&] {
        finger().press(540, 700);
        frames(*world, 2);
        finger().release();
        frames(*world, 2);
    };
    const std::string offer = "Flying/NewSkinsOffer", start = "Flying/StartScreen", tip = "Flying/PlayCanvas/HoldTip";

    // A first launch: the offer is up over the start screen, and a press on it starts nothing.
    ASSERT_TRUE(shown(offer));
    ASSERT_TRUE(shown(start));
    press();
    EXPECT_TRUE(shown(start));
    EXPECT_EQ(hero._currentCharacterState, CharacterStates::Idle);
    EXPECT_FALSE(villain._isStarted);

    ASSERT_TRUE(runUntil(*world, 2.5, [&] { return shown(offer + "/NoThanks"); }));
    tapUi(offer + "/NoThanks");
    ASSERT_FALSE(shown(offer));
    ASSERT_TRUE(global->isGameStart);
    EXPECT_TRUE(shown(start)) << "the decline is not the first press in play";
    EXPECT_FALSE(villain._isStarted);

    // The first press in play: the screen goes, the same press swings the hero and sends the villain off.
    finger().press(540, 700);
    frames(*world, 2);
    EXPECT_FALSE(shown(start));
    EXPECT_EQ(hero._currentCharacterState, CharacterStates::Flying);
    EXPECT_TRUE(villain._isStarted);
    EXPECT_TRUE(shown(tip)) << "the tip stays a moment into the first swing";
    runFor(*world, 2.1);
    EXPECT_EQ(world->findByPath(tip), nullptr);
}

}  // namespace
}  // namespace flytest

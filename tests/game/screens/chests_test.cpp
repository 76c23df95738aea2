// The chests screen: after a win with three keys, nine chests for three keys and three advertisements
// of two keys each, coins by the order of opening and a skin in the ninth, then back to the win
// screen; opened from the lobby, the close button, no no-thanks button and no way on to a win screen.

#include <algorithm>
#include <climits>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/save/save_system.h"
#include "game/screens/chests_screen.h"
#include "game/screens/rewarded_chest.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

// The helpers take the screen's root path, so the same chest steps serve the screen after a win
// and the one in the lobby. winWithKeys fills `screen`; the lobby cases look the ChestsScreen up
// themselves once it is open.
class Chests : public ScreensTest {
protected:
    // The level's win with `keys` saved: the chests come 5 seconds later (or the coin reward).
    void winWithKeys(int keys) {
        // The saved count is set before the level opens, so the level and the win both work with
        // the same number of keys.
        SaveData::globalKeysForChestsCount = keys;
        openLevel(extraHero());
        flow->Win();
        run(5.0);
        screen = world().findObjectOfType<ChestsScreen>();
    }
    // The hero is there for heroLook(), which must find someone wearing the skin from the ninth
    // chest. The JSON piece keeps its trailing comma because it goes in front of other objects in
    // a list.
    static LevelSetup extraHero() {
        LevelSetup s;
        s.extraObjects = R"({"template": "templates/hero.json"},)";
        return s;
    }
    // Chests are numbered from 1, so n = 4 gives root + "/Chests/Chest4".
    std::string chest(const std::string& root, int n) { return root + "/Chests/Chest" + std::to_string(n); }
    // Watches the advertisement of the two-keys button to its end.
    void watchForKeys(const std::string& root) { watchAd(root + "/Rewarded"); }
    // The whole string must match. An event logged with parameters, in the form name:key:value, is
    // counted under its full text and not under the bare name.
    int eventCount(const std::string& name) {
        const auto events = analytics_.events();
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    ChestsScreen* screen = nullptr;
};

// The keys add up exactly: 3 saved and 3 x 2 from advertisements make 9. Chests 1 to 3 use the
// saved keys, then the count stands at zero before chests 4, 6 and 8, and an advertisement is
// watched at those three points. The ninth chest takes the last key.
TEST_F(Chests, ThreeKeysAndThreeAdvertisementsOpenExactlyTheNineChests) {
    winWithKeys(3);
    ASSERT_TRUE(shown(kChests)) << "three keys: the chests come first";
    ASSERT_FALSE(shown(kWin));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->keysCount, 3);

    struct Bounds {
        int min, max;
    };
    // Indexed by n - 1, the order of opening. The loop opens the chests from left to right in
    // number, so n is both the chest and its turn. Together the eight coin chests pay between 230
    // and 870.
    const Bounds coins[8] = {{10, 30}, {10, 30}, {20, 120}, {20, 120}, {20, 120}, {50, 150}, {50, 150}, {50, 150}};
    int paid = 0, advertisements = 0;
    // Taken before the first tap, so the sum at the end is compared with what the chests added and
    // not with a fixed balance.
    const int moneyBefore = SaveData::globalMoneyCount;
    for (int n = 1; n <= ChestsScreen::kChests; ++n) {
        SCOPED_TRACE(n);
        // The check comes before the tap, because a chest without a key stays shut and the rest of
        // the pass would then look at an unopened box.
        if (screen->keysCount == 0) {
            EXPECT_TRUE(shown(kChests + "/Rewarded")) << "keys out with chests left: more keys are offered";
            EXPECT_FALSE(shown(kChests + "/Keys"));
            watchForKeys(kChests);
            ++advertisements;
            EXPECT_EQ(screen->keysCount, 2);
            EXPECT_EQ(SaveData::globalKeysForChestsCount, 2) << "two keys, saved";
            EXPECT_TRUE(shown(kChests + "/Keys"));
            EXPECT_FALSE(shown(kChests + "/Rewarded"));
        }
        // The reward fields are read straight after the tap with no time run in between, so the
        // content has to be settled by the tap itself and not by the opening of the lid.
        auto* box = get<RewardedChest>(chest(kChests, n));
        tap(chest(kChests, n) + "/Closed");
        if (n < ChestsScreen::kChests) {
            EXPECT_EQ(box->rewardType, RewardInChestType::Coins);
            EXPECT_GE(box->_coinsCount, coins[n - 1].min);
            EXPECT_LE(box->_coinsCount, coins[n - 1].max);
            paid += box->_coinsCount;
        } else {
            // The skin is owned, worn and saved at the tap, before the lid opens on it.
            ASSERT_EQ(box->rewardType, RewardInChestType::Skin);
            ASSERT_TRUE(box->_skin.has_value());
            const Skin skin = *box->_skin;
            EXPECT_TRUE(skin.starLevel == 4 || skin.starLevel == 5) << skin.starLevel;
            // Two different numbers are in play: the progress table is indexed by
            // numberInSaveData, while the last worn skin is stored as numberInCollection. A
            // progress of 10 means owned.
            EXPECT_EQ(SaveData::globalSkinsProgress[skin.numberInSaveData], 10.0f);
            EXPECT_EQ(SaveData::globalLastSkinNumber, skin.numberInCollection);
            // heroLook() answers with a plain name for two of the skin types and with a material
            // path for the suits. Whatever is not one of the three named types is expected to be
            // the last suit.
            const char* look = skin.skinType == SpiderSkinType::SpiderPig    ? "SpiderPig"
                               : skin.skinType == SpiderSkinType::HuggyWuggy ? "HuggyWuggy"
                               : skin.skinType == SpiderSkinType::ArmorMK2   ? "materials/suit_armor_mk2.json"
                                                                             : "materials/suit_shupals.json";
            EXPECT_EQ(heroLook(), look) << "the hero wears it at once";
            EXPECT_FALSE(shown(chest(kChests, n) + "/Reward"));
            // The picture is already set on the reward while that object is still hidden, so it is
            // right from the first moment it appears.
            EXPECT_EQ(get<silk::ui::Image>(chest(kChests, n) + "/Reward/Skin")->sprite().path(), skin.skinSprite);
        }
        run(0.25);
        EXPECT_TRUE(shown(chest(kChests, n) + "/Reward"));
        EXPECT_FALSE(shown(chest(kChests, n) + "/Closed")) << "an opened chest cannot be tapped again";
    }
    EXPECT_EQ(advertisements, 3);
    EXPECT_EQ(eventCount("ads_get_chests_keys"), 3);
    EXPECT_EQ(screen->keysCount, 0);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 0);
    EXPECT_FALSE(shown(kChests + "/Rewarded")) << "nine chests open: no more keys on offer";
    // With the 0.25 seconds run in the loop this stands at 1.45 seconds after the ninth tap: late
    // enough for the eighth chest's coins to have landed, and just short of the 1.5 seconds at
    // which the screen leaves.
    run(1.2);
    EXPECT_EQ(SaveData::globalMoneyCount, moneyBefore + paid) << "every chest's coins landed";
    EXPECT_FALSE(shown(kWin));

    EXPECT_TRUE(runUntil(0.4, [&] { return shown(kWin); })) << "back to the win screen 1.5 seconds after the ninth";
    EXPECT_FALSE(shown(kChests));

    // Kept in a local, because Load writes the static again and the comparison needs the value
    // from before the restart.
    const int skin = SaveData::globalLastSkinNumber;
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSkinNumber, skin);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 0);
}

TEST_F(Chests, OutOfKeysAfterAWinTheNoThanksButtonLeavesForTheWinScreen) {
    winWithKeys(3);
    for (int n = 1; n <= 3; ++n) {
        tap(chest(kChests, n) + "/Closed");
        run(0.25);
    }
    EXPECT_TRUE(shown(kChests + "/Rewarded"));
    EXPECT_FALSE(shown(kChests + "/NoThanks"));
    run(2.0);
    ASSERT_TRUE(shown(kChests + "/NoThanks")) << "2 seconds after the keys ran out";
    tap(chest(kChests, 4) + "/Closed");
    EXPECT_TRUE(shown(chest(kChests, 4) + "/Closed")) << "no key, no chest";
    tap(kChests + "/NoThanks");
    frames(world(), 2);
    EXPECT_TRUE(shown(kCoins));
    EXPECT_FALSE(shown(kChests));
}

// Three keys are the threshold. With two, the same 5 seconds after the win lead to the coin
// reward, and the keys bring up no chests.
TEST_F(Chests, TwoKeysWaitingMeanTheCoinRewardComesStraightAway) {
    winWithKeys(2);
    EXPECT_TRUE(shown(kCoins));
    EXPECT_FALSE(shown(kChests));
}

TEST_F(Chests, FromTheLobbyTheCloseButtonIsTheOnlyWayOut) {
    SaveData::globalKeysForChestsCount = 0;
    openLobby();
    tap(kLobbyCollection + "/ChestsButton");
    ASSERT_TRUE(shown(kLobbyChests));
    EXPECT_TRUE(shown(kLobbyChests + "/Close"));
    EXPECT_TRUE(shown(kLobbyChests + "/Rewarded")) << "no keys: the offer of more";
    run(3.0);
    EXPECT_FALSE(shown(kLobbyChests + "/NoThanks")) << "no no-thanks button in the lobby";

    // From zero keys the advertisement gives two. The double tap on chest 1 may take one of them,
    // leaving 1, and chest 2 then takes the other, which brings the offer back.
    watchForKeys(kLobbyChests);
    // A quick second tap on the same chest before it opens costs no second key.
    play("tap-ui " + chest(kLobbyChests, 1) + "/Closed\ntap-ui " + chest(kLobbyChests, 1) + "/Closed");
    run(0.25);
    auto* chests = world().findObjectOfType<ChestsScreen>();
    EXPECT_EQ(chests->keysCount, 1);
    EXPECT_EQ(chests->_chestsOpened, 1);
    tap(chest(kLobbyChests, 2) + "/Closed");
    // Longer than the 1.5 seconds after which the screen following a win moves on.
    run(2.0);
    EXPECT_TRUE(shown(kLobbyChests)) << "the lobby's chests never go on to a win screen";
    EXPECT_TRUE(shown(kLobbyChests + "/Rewarded"));
    EXPECT_FALSE(shown(kLobbyChests + "/NoThanks"));

    tap(kLobbyChests + "/Close");
    EXPECT_FALSE(shown(kLobbyChests));
    EXPECT_EQ(activeName(world()), "Lobby") << "the tap did not start the level";
}

// The key of a tap is the tapped chest's until its lid opens: a second chest tapped meanwhile with the
// last key neither counts nor opens, and cannot give a reward.
TEST_F(Chests, ASecondChestTappedBeforeTheLastKeyIsSpentStaysShut) {
    winWithKeys(3);
    ASSERT_NE(screen, nullptr);
    for (int n = 1; n <= 2; ++n) {
        tap(chest(kChests, n) + "/Closed");
        run(0.25);
    }
    ASSERT_EQ(screen->keysCount, 1);
    run(1.5);  // the first two chests' coins land
    const int moneyBefore = SaveData::globalMoneyCount;
    play("tap-ui " + chest(kChests, 3) + "/Closed\ntap-ui " + chest(kChests, 4) + "/Closed");
    EXPECT_EQ(screen->_chestsOpened, 3) << "the fourth chest is not counted";
    run(0.25);
    EXPECT_FALSE(shown(chest(kChests, 3) + "/Closed"));
    EXPECT_TRUE(shown(chest(kChests, 4) + "/Closed")) << "no key left for it";
    EXPECT_FALSE(shown(chest(kChests, 4) + "/Reward"));
    EXPECT_EQ(screen->keysCount, 0);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 0);
    run(1.5);
    EXPECT_EQ(SaveData::globalMoneyCount, moneyBefore + get<RewardedChest>(chest(kChests, 3))->_coinsCount)
        << "only the opened chest pays";
    EXPECT_TRUE(shown(kChests + "/Rewarded")) << "out of keys: the offer of more, as always";
}

// Whatever count a save holds, the chests screen can be played to its end and left: it takes at most
// one key a chest, none below zero, and says so; the save keeps the player's count less what was spent.
TEST_F(Chests, AStoredKeyCountOutsideWhatPlayGivesCannotHoldTheScreenOpen) {
    struct Case {
        int saved;
        int taken;      // what the screen starts with
        int savedLeft;  // in the save after nine chests
    };
    const Case cases[] = {{100, ChestsScreen::kChests, 100 - ChestsScreen::kChests},
                          {INT_MAX, ChestsScreen::kChests, INT_MAX - ChestsScreen::kChests}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        winWithKeys(c.saved);
        ASSERT_TRUE(shown(kChests));
        ASSERT_EQ(screen->keysCount, c.taken);
        EXPECT_TRUE(log_.contains(silk::log::Level::Warning,
                                  ": ChestsScreen: " + std::to_string(c.saved) + " keys saved; the screen takes " +
                                      std::to_string(c.taken)));
        for (int n = 1; n <= ChestsScreen::kChests; ++n) {
            tap(chest(kChests, n) + "/Closed");
            run(0.25);
        }
        EXPECT_EQ(screen->keysCount, 0);
        EXPECT_EQ(SaveData::globalKeysForChestsCount, c.savedLeft);
        EXPECT_TRUE(runUntil(2.0, [&] { return shown(kWin); })) << "the ninth chest leads on to the win screen";
        EXPECT_FALSE(shown(kChests));
    }
    // Below zero: the lobby's chests screen starts from none and offers keys; the close button works.
    SaveData::globalKeysForChestsCount = -5;
    openLobby();
    tap(kLobbyCollection + "/ChestsButton");
    ASSERT_TRUE(shown(kLobbyChests));
    EXPECT_EQ(world().findObjectOfType<ChestsScreen>()->keysCount, 0);
    EXPECT_TRUE(shown(kLobbyChests + "/Rewarded"));
    tap(kLobbyChests + "/Close");
    EXPECT_FALSE(shown(kLobbyChests));
}

// The screen answers only the chests it lists that name it, each once: a chest set up without its
// screen, or left off the list, stays shut with an error, and one listed twice costs one key a tap.
TEST_F(Chests, OnlyAChestThatNamesItsScreenAndIsListedOpensAndOnce) {
    SaveData::globalKeysForChestsCount = 3;
    openLevel(extraHero());
    auto* chests = world().findObjectOfType<ChestsScreen>(true);
    ASSERT_NE(chests, nullptr);
    get<RewardedChest>(chest(kChests, 1))->_chestsScreen.reset();
    chests->_chests.erase(chests->_chests.begin() + 1);  // the second chest
    chests->_chests.push_back(chests->_chests[1]);       // the third, twice
    flow->Win();
    run(5.0);
    ASSERT_TRUE(shown(kChests));
    const std::string unnamed = chest(kChests, 1) + ": RewardedChest has no _chestsScreen; the chest stays shut";
    EXPECT_EQ(log_.count(unnamed), 1) << "the screen says so as it opens";

    tap(chest(kChests, 1) + "/Closed");
    EXPECT_EQ(log_.count(unnamed), 2) << "and the chest at the tap";
    tap(chest(kChests, 2) + "/Closed");
    EXPECT_TRUE(log_.contains(silk::log::Level::Error, chest(kChests, 2) + ": RewardedChest: its _chestsScreen does not list it"));
    run(0.25);
    EXPECT_TRUE(shown(chest(kChests, 1) + "/Closed"));
    EXPECT_TRUE(shown(chest(kChests, 2) + "/Closed"));
    EXPECT_EQ(chests->keysCount, 3) << "no key spent on either";
    EXPECT_EQ(chests->_chestsOpened, 0);

    tap(chest(kChests, 3) + "/Closed");
    run(0.25);
    EXPECT_FALSE(shown(chest(kChests, 3) + "/Closed"));
    EXPECT_EQ(chests->keysCount, 2);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 2);
    EXPECT_EQ(chests->_chestsOpened, 1);
}

// With a progress of 10 in all entries there is no skin left to promise, so the whole group that
// presents it is hidden. The one saved key makes the key display visible, which shows that the
// screen itself did open.
TEST_F(Chests, WithEverySkinOwnedThereIsNoBestRewardToShow) {
    std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f);
    SaveData::globalKeysForChestsCount = 1;
    openLobby();
    tap(kLobbyCollection + "/ChestsButton");
    for (const char* part : {"Skin", "SkinBg", "BestReward", "Sunshines", "Name", "Stars"}) {
        SCOPED_TRACE(part);
        EXPECT_FALSE(shown(kLobbyChests + "/" + part));
    }
    EXPECT_TRUE(shown(kLobbyChests + "/Keys"));
}

TEST_F(Chests, TheBestRewardIsAFiveStarSkinNotYetOwned) {
    SaveData::globalSkinsProgress[12] = 10;  // one of the two five-star skins
    openLobby();
    tap(kLobbyCollection + "/ChestsButton");
    auto* chests = world().findObjectOfType<ChestsScreen>();
    ASSERT_TRUE(chests->_skinForChest.has_value());
    // With entry 12 owned, one five-star skin remains, so the expected number is fixed.
    EXPECT_EQ(chests->_skinForChest->numberInCollection, 11);
    EXPECT_EQ(get<silk::ui::Text>(kLobbyChests + "/Name")->text(), "圆滚滚");
    // Stars are numbered from 0, so Star4 is the fifth.
    EXPECT_TRUE(shown(kLobbyChests + "/Stars/Star4")) << "five stars";
}

}  // namespace

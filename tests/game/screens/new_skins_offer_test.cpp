// The offer of skins to try before a level: what it offers and on how many pages, the decline button
// after 2 seconds, closing hands the player the level, and a skin taken for a trial is worn in the
// level and completed on the skin progress screen after the win.

#include "engine/ui/text.h"
#include "game/core/save/save_system.h"
#include "game/screens/new_skins_experience.h"
#include "game/screens/page_swiper.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

using Events = std::vector<std::string>;

const std::string kOffer = "NewSkinsOffer";
const std::string kOfferStrip = kOffer + "/Viewport/Strip";
constexpr int kUndies = 3;  // advertisements: 2
constexpr int kPunk = 6;    // 4
constexpr int kArmor = 9;   // 5

class Offer : public ScreensTest {
protected:
    // Anything the offer depends on in SaveData has to be set before this call, since what is
    // offered is settled as the level opens.
    void openLevelWithOffer() {
        LevelSetup setup;
        setup.offers = true;
        // The hero is added so that heroLook has a suit to read; the trailing comma lets the
        // scene's other objects follow.
        setup.extraObjects = R"({"template": "templates/hero.json"},)";
        openLevel(setup);
        analytics_.clear();
    }
    int entries(int page) {
        silk::GameObject* p = world().findByPath(kOfferStrip + "/Page" + std::to_string(page) + "/Skins");
        // -1 for a missing page keeps it apart from a page with no entries, which gives 0.
        return p ? p->transform().childCount() : -1;
    }
};

TEST_F(Offer, TheAdvertisementSkinsNotOwnedAreOfferedTwoToAPageAndDecliningStartsTheLevel) {
    openLevelWithOffer();
    ASSERT_TRUE(shown(kOffer));
    EXPECT_FALSE(global->isGameStart) << "the level waits for the offer";
    // -1 stands for no trial skin; 0 could not, being the number of the default skin.
    EXPECT_EQ(global->currentSkinNumber, -1);
    EXPECT_EQ(world().findObjectOfType<PageSwiper>()->totalPages, 2);
    EXPECT_EQ(entries(1), 2);
    EXPECT_EQ(entries(2), 1);
    EXPECT_TRUE(shown(kOfferStrip + "/Page1/Skins/Skin" + std::to_string(kUndies)));
    EXPECT_TRUE(shown(kOfferStrip + "/Page1/Skins/Skin" + std::to_string(kPunk)));
    EXPECT_TRUE(world().findByPath(kOfferStrip + "/Page2/Skins/Skin" + std::to_string(kArmor)));
    EXPECT_EQ(get<silk::ui::Text>(kOfferStrip + "/Page1/Skins/Skin6/Name")->text(), "朋克战衣");
    EXPECT_TRUE(shown(kOfferStrip + "/Page1/Skins/Skin6/Stars/Star2"));

    // 1.9 and then 0.15 more make 2.05 seconds, so the two checks stand close on either side of
    // the 2 second delay.
    run(1.9);
    EXPECT_FALSE(shown(kOffer + "/NoThanks")) << "hidden for the first 2 seconds";
    run(0.15);
    ASSERT_TRUE(shown(kOffer + "/NoThanks"));
    tap(kOffer + "/NoThanks");
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(global->isGameStart) << "closing the offer gives the player the level";
    EXPECT_EQ(global->currentSkinNumber, -1) << "no trial skin";
    EXPECT_EQ(analytics_.events(), Events{});
}

TEST_F(Offer, WithEveryAdvertisementSkinOwnedThereIsNoOfferAndTheLevelStartsAtOnce) {
    // Progress 10 means owned. With the three advertisement skins filled in there is nothing left
    // to offer.
    for (int slot : {kUndies, kPunk, kArmor}) SaveData::globalSkinsProgress[slot] = 10;
    openLevelWithOffer();
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(global->isGameStart);
}

TEST_F(Offer, ATrialSkinIsWornForTheLevelAndTheSkinScreenAfterTheWinCompletesIt) {
    openLevelWithOffer();
    const std::string button = kOfferStrip + "/Page1/Skins/Skin" + std::to_string(kUndies) + "/Rewarded";
    watchAd(button);
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(global->isGameStart);
    EXPECT_EQ(global->currentSkinNumber, kUndies);
    EXPECT_EQ(global->currentSkinRvCount, 1) << "the advertisement just watched counts";
    EXPECT_EQ(heroLook(), "materials/suit_undies.json") << "worn in the level";
    EXPECT_EQ(SaveData::globalLastSkinNumber, 0) << "for this level only";
    EXPECT_EQ(SaveData::globalSkinsRvProgress[kUndies], 1) << "and counted towards owning it, saved";
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "ads_skin_experience", "ads_new_skin_experience:skin_id:3"}));

    winAndWaitForTheCoins();
    // The plain claim shows after 2 seconds, and the skin screen follows once it is tapped.
    run(2.1);
    tap(kCoins + "/NoThanks");
    ASSERT_TRUE(runUntil(1.6, [&] { return shown(kSkin); }));
    // The trial's advertisement already counts, so the screen opens at 1/2 and a single one more
    // completes the skin. Here the skin is selected too, unlike when the offer completes it.
    EXPECT_EQ(get<silk::ui::Text>(kSkin + "/Count/Label")->text(), "1/2");
    watchAd(kSkin + "/Rewarded");
    EXPECT_EQ(SaveData::globalSkinsProgress[kUndies], 10.0f);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);

    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);
}

TEST_F(Offer, TheLastAdvertisementAnOfferedSkinNeedsOwnsItWithoutSelectingIt) {
    // One of the two advertisements is already counted, so the one watched in the offer is the
    // last: 1 + 1 = 2.
    SaveData::globalSkinsRvProgress[kUndies] = 1;
    openLevelWithOffer();
    watchAd(kOfferStrip + "/Page1/Skins/Skin" + std::to_string(kUndies) + "/Rewarded");
    EXPECT_EQ(SaveData::globalSkinsProgress[kUndies], 10.0f);
    EXPECT_EQ(SaveData::globalLastSkinNumber, 0);
    EXPECT_TRUE(log_.contains("GA EVENT - get_skin 3"));
    // The unlock is reported between rewardAd and the two trial events: the trial is still
    // reported although the skin is now owned.
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "unlock_skin:skin_name:短裤英雄", "ads_skin_experience",
                                           "ads_new_skin_experience:skin_id:3"}));
}

}  // namespace

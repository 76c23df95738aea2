// The skins collection in the shipped lobby: its pages, buying, advertisements, the coin offer, trying
// a skin on without choosing it, the page strip, and the lobby button with its claim mark.

#include <cmath>

#include "engine/ui/text.h"
#include "game/core/save/save_system.h"
#include "game/screens/page_swiper.h"
#include "game/screens/skins_collection.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

using Events = std::vector<std::string>;

// Catalogue entries of the shipped GlobalConfig the cases use.
constexpr int kYellowBlue = 2;  // 500 coins, page 1
constexpr int kUndies = 3;      // 2 advertisements, page 1
const std::string kDefaultSuit = "materials/suit_default.json";
const std::string kYellowBlueSuit = "materials/suit_default_yellow_blue.json";

class Collection : public ScreensTest {
protected:
    // The lobby at a level where the collection is open, and the collection opened from its button.
    void openCollection(int money = 0) {
        // Set before the lobby opens, since the level decides whether the button is there at all:
        // at 2 the lobby shows none, at 3 it does, so the tap below has something to hit.
        SaveData::globalLevelNumber = 3;
        SaveData::globalMoneyCount = money;
        openLobby();
        tap(kLobbyCollection + "/SkinsButton");
        ASSERT_TRUE(shown(kCollection));
        swiper = world().findObjectOfType<PageSwiper>();
        ASSERT_NE(swiper, nullptr);
        analytics_.clear();
    }
    std::string skin(int n) {
        // Integer division picks the page: with six to a page, skin 5 gives 5 / 6 + 1 = Page1,
        // skin 6 gives Page2 and skin 12 gives Page3. Pages count from 1, skins from 0.
        return kStrip + "/Page" + std::to_string(n / SkinsCollection::kSkinsPerPage + 1) + "/Skins/Skin" + std::to_string(n);
    }
    std::string text(const std::string& path) { return get<silk::ui::Text>(path)->text(); }
    float stripX() { return swiper->transform().localPosition().x; }
    // A finger across the middle of the pages, `units` to the right (negative: to the left).
    void dragPages(float units) {
        // The drag is centred on x = 540 at y = 1370: for -300 units it runs from 690 to 390, for
        // 300 from 390 to 690.
        const float y = 1920 - 550, from = 540 - units / 2;
        play("drag " + std::to_string(from) + " " + std::to_string(y) + " " + std::to_string(from + units) + " " +
             std::to_string(y) + " 0.3");
        run(swiper->easing + 0.1);
    }

    // Found by openCollection and null until then, so stripX and dragPages need that call first.
    PageSwiper* swiper = nullptr;
};

TEST_F(Collection, TheThirteenSkinsMakePagesOfSixSixAndOne) {
    openCollection();
    EXPECT_EQ(swiper->totalPages, 3);
    const int perPage[] = {6, 6, 1};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        silk::GameObject* page = world().findByPath(kStrip + "/Page" + std::to_string(p + 1));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->transform().find("Skins")->childCount(), perPage[p]);
        // Page 1 lies at 0, page 2 at one offset and page 3 at two. To show page n the strip
        // therefore moves to -offset * (n - 1), which the drag case below checks.
        EXPECT_FLOAT_EQ(page->transform().localPosition().x, swiper->offset * p) << "side by side";
    }
    EXPECT_EQ(swiper->pagesToggles.size(), 3u);
    EXPECT_EQ(world().findByPath(kStrip + "/Page3/Skins/Skin12")->name(), "Skin12");
    // What each state shows, on the first page.
    EXPECT_TRUE(shown(skin(0) + "/Selected")) << "the default skin, selected";
    EXPECT_FALSE(shown(skin(0) + "/Closed"));
    EXPECT_TRUE(shown(skin(1) + "/PlayToUnlock")) << "a skin of the level bar";
    EXPECT_EQ(text(skin(2) + "/Buy/Cost"), "500<size=120%><sprite=0>");
    EXPECT_EQ(text(skin(kUndies) + "/Rewarded/Count"), "0/2");
    EXPECT_EQ(text(skin(10) + "/PlayToUnlock/Label"), "宝箱里寻找") << "found only in chests";
    EXPECT_TRUE(shown(skin(8) + "/Stars/Star2"));
    EXPECT_FALSE(shown(skin(8) + "/Stars/Star3")) << "three stars";
}

TEST_F(Collection, BuyingWithExactlyThePriceOwnsAndSelectsTheSkinAndALaterRunWearsIt) {
    // 500 is the price to the coin: a buy that asked for more than the price would fail here, and
    // the balance has to end at exactly 0.
    openCollection(500);
    EXPECT_EQ(heroLook(), kDefaultSuit);
    tap(skin(kYellowBlue) + "/Buy");
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
    EXPECT_EQ(SaveData::globalSkinsProgress[kYellowBlue], 10.0f);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kYellowBlue);
    EXPECT_EQ(heroLook(), kYellowBlueSuit);
    EXPECT_TRUE(shown(skin(kYellowBlue) + "/Selected"));
    EXPECT_FALSE(shown(skin(kYellowBlue) + "/Buy"));
    EXPECT_FALSE(shown(skin(0) + "/Selected"));
    EXPECT_EQ(analytics_.events(), (Events{"unlock_skin:skin_name:黄蓝战衣"}));
    EXPECT_TRUE(log_.contains("GA EVENT - get_skin 2"));

    // Saved at once: a new run finds it owned and selected, and the lobby hero wears it.
    restartApp();
    openLobby(true);
    EXPECT_EQ(SaveData::globalSkinsProgress[kYellowBlue], 10.0f);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kYellowBlue);
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
    EXPECT_EQ(heroLook(), kYellowBlueSuit);
}

TEST_F(Collection, ALockedCoinSkinIsOnlyTriedOnAndLeavingPutsTheOwnedOneBack) {
    openCollection(0);
    // The tap is on the tile itself and not on its Buy button. The hero's look and
    // globalLastSkinNumber then differ on purpose: the look follows the tap, the saved choice
    // stays at 0.
    tap(skin(kYellowBlue));
    EXPECT_EQ(heroLook(), kYellowBlueSuit) << "shown on the hero";
    EXPECT_EQ(SaveData::globalLastSkinNumber, 0) << "not chosen";
    EXPECT_TRUE(shown(skin(0) + "/Selected"));
    EXPECT_FALSE(shown(skin(kYellowBlue) + "/Selected"));
    EXPECT_EQ(SaveData::globalMoneyCount, 0);

    tap(kCollection + "/Footer/Back");
    EXPECT_FALSE(shown(kCollection));
    EXPECT_EQ(heroLook(), kDefaultSuit);
    EXPECT_EQ(activeName(world()), "Lobby") << "the tap did not start the level";
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSkinNumber, 0);
}

TEST_F(Collection, PagesFollowADragAndSettleOnAPageOrSpringBack) {
    openCollection();
    struct Step {
        float units;  // the finger's way, to the right
        int page;     // the page shown afterwards
    };
    // The steps run on one strip with no reset, each starting from the page the last one left, so
    // the page goes 1, 1, 2, 3, 3, 2. Reordering them changes the expected pages, and the press
    // below needs the strip left on page 2.
    const Step steps[] = {
        {-150, 1},  // less than 0.2 page widths: back where it was
        {150, 1},   // towards a page before the first
        {-300, 2},
        {-300, 3},
        {-400, 3},  // past the last page
        {400, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.units);
        dragPages(s.units);
        EXPECT_EQ(swiper->currentPage, s.page);
        EXPECT_NEAR(stripX(), -swiper->offset * (s.page - 1), 0.5f);
        EXPECT_NEAR(swiper->panelLocation.x, -swiper->offset * (s.page - 1), 0.5f);
        // Markers count from 0 and pages from 1: on page 2 marker 1 is white and markers 0 and 2
        // have kMarkerColor.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(swiper->pagesToggles[m]->color(), m + 1 == s.page ? silk::Color::white() : PageSwiper::kMarkerColor);
    }
    // While the finger is down the strip follows it.
    play("press 700 1370\nmove 600 1370\nframes 2");
    // Page 2 rests at -offset, and the finger went from 700 to 600, so the strip stands 100
    // further left, unit for unit.
    EXPECT_NEAR(stripX(), -swiper->offset - 100, 1.0f);
    play("release");
    run(swiper->easing + 0.1);
    EXPECT_NEAR(stripX(), -swiper->offset, 0.5f);
}

TEST_F(Collection, AdvertisementsCountTowardsASkinAndTheLastOneOwnsAndSelectsIt) {
    openCollection();
    watchAd(skin(kUndies) + "/Rewarded");
    EXPECT_EQ(text(skin(kUndies) + "/Rewarded/Count"), "1/2");
    // Two values are kept: globalSkinsRvProgress counts advertisements, globalSkinsProgress tells
    // ownership. After the first of two the count is 1 while the progress is still under 10; the
    // second one brings the progress to 10.
    EXPECT_EQ(SaveData::globalSkinsRvProgress[kUndies], 1);
    EXPECT_LT(SaveData::globalSkinsProgress[kUndies], 10.0f);
    watchAd(skin(kUndies) + "/Rewarded");
    EXPECT_EQ(SaveData::globalSkinsProgress[kUndies], 10.0f);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);
    EXPECT_EQ(heroLook(), "materials/suit_undies.json");
    EXPECT_TRUE(shown(skin(kUndies) + "/Selected"));
    EXPECT_FALSE(shown(skin(kUndies) + "/Rewarded"));
    // In order: the first advertisement gives rewardAd and get_skin, the second puts ads_buy_skin
    // between the two. So get_skin comes with both advertisements here, not just with the one that
    // completes the skin.
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "get_skin", "rewardAd", "ads_buy_skin:skin_id:3", "get_skin"}));
    EXPECT_TRUE(log_.contains("GA EVENT - get_skin 3"));
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalSkinsRvProgress[kUndies], 2);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);
}

TEST_F(Collection, ShortOfCoinsTheCoinOfferPaysFiveHundredForAnAdvertisement) {
    openCollection(100);
    tap(skin(kYellowBlue) + "/Buy");
    EXPECT_EQ(SaveData::globalMoneyCount, 100) << "nothing bought";
    EXPECT_LT(SaveData::globalSkinsProgress[kYellowBlue], 10.0f);
    ASSERT_TRUE(shown(kCollection + "/CoinOffer"));
    EXPECT_TRUE(shown(kCollection + "/CoinOffer/Rewarded"));
    EXPECT_FALSE(shown(kCollection + "/CoinOffer/NoThanks"));
    run(2.0);
    EXPECT_TRUE(shown(kCollection + "/CoinOffer/NoThanks")) << "the decline button after 2 seconds";

    watchAd(kCollection + "/CoinOffer/Rewarded");
    EXPECT_FALSE(shown(kCollection + "/CoinOffer/Rewarded"));
    EXPECT_FALSE(shown(kCollection + "/CoinOffer/NoThanks"));
    // The time is an upper limit: the payment waits for the coins to land, not for the
    // advertisement to end. 100 + 500 = 600.
    EXPECT_TRUE(runUntil(1.2, [&] { return SaveData::globalMoneyCount == 600; })) << "paid when the coins land";
    EXPECT_TRUE(runUntil(1.0, [&] { return !shown(kCollection + "/CoinOffer"); })) << "the offer goes 2 seconds after the claim";
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "ads_get_coins_in_skincollection"}));

    tap(skin(kYellowBlue) + "/Buy");
    EXPECT_EQ(SaveData::globalMoneyCount, 100);
    EXPECT_EQ(SaveData::globalLastSkinNumber, kYellowBlue);
}

TEST_F(Collection, TheLobbyButtonComesAtItsLevelAndMarksWhatCanBeClaimed) {
    struct Case {
        int level, money;
        bool button, mark;
    };
    // The first case has coins to spare at level 2, so the level alone keeps button and mark away;
    // 499 and 500 stand on either side of the suit's price.
    const Case cases[] = {
        {2, 10000, false, false},  // before skinsCollectionOpenLevel
        {3, 0, true, false},
        {3, 499, true, false},
        {3, 500, true, true},  // the yellow-blue suit is affordable
    };
    for (const Case& c : cases) {
        // Puts level and coins in one number for the failure message: level 3 with 499 coins reads
        // 300499.
        SCOPED_TRACE(c.level * 100000 + c.money);
        // Each case starts from a restarted app, and the save values are set after the restart and
        // before the lobby opens, since the lobby's button and mark depend on them.
        restartApp();
        SaveData::globalLevelNumber = c.level;
        SaveData::globalMoneyCount = c.money;
        openLobby();
        EXPECT_EQ(shown(kLobbyCollection + "/SkinsButton"), c.button);
        EXPECT_EQ(shown(kLobbyCollection + "/SkinsButton/Alert"), c.mark);
    }
}

}  // namespace

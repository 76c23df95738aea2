// The shipped boss and prop content: the boss, prop and prop-level scenes load and run without a
// complaint, the boss template is wired to its health and bars, a crate breaks into planks that spill
// coins and clear away, an exploding crate's blast clears itself, and the selector of the level base
// holds the six webs in their slots.

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/core/save/save_data.h"
#include "game/webfighting/enemies/boss_hp_web_fighting.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/props/coin.h"
#include "game/webfighting/props/destroyer.h"
#include "game/webfighting/interface/elemental_web_element.h"
#include "game/webfighting/interface/elemental_web_list.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/interface/tip_boss.h"
#include "tests/game/shipped_level_test.h"

namespace {

// The first test runs these one after another in the same world, so they also cover changing from
// one level to the next, not just a first load.
const char* kLevels[] = {"WebFight7", "WebFight8", "WebFight12", "WebFight15", "WebFight17", "WebFight24"};

class BossContent : public gametest::ShippedLevelTest {
protected:
    // What the log says above Info, but for the attribution and server-switch stand-ins.
    std::vector<std::string> complaints() const { return ShippedLevelTest::complaints({"AttributionTracker", "attribution", "ServerSwitch"}); }
    template <class T> T* at(const std::string& path) const { return find<T>(*world, path); }
};

TEST_F(BossContent, LevelsLoadAndRunWithoutComplaint) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        SaveData::globalLevelNumber = 12;  // the selector and the weakness marks are about
        load(level);
        runFor(*world, 3.0);
        EXPECT_EQ(complaints(), std::vector<std::string>{});
        log.clear();
    }
}

TEST_F(BossContent, BossIsWiredToItsHealthAndBars) {
    load("WebFight7");
    auto* boss = world->findObjectOfType<BossWebFighting>(true);
    ASSERT_TRUE(boss);
    auto* hp = boss->_bossHp.get();
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->_bossWebFighting.get(), boss);
    EXPECT_EQ(hp->_hp, 110) << "the level's own boss health";
    ASSERT_TRUE(hp->_sliderRed && hp->_sliderWhite && hp->_hpCanvas);
    EXPECT_FALSE(hp->_hpCanvas->activeSelf()) << "hidden until the boss starts";
    EXPECT_EQ(hp->_sliderRed->maxValue(), 110);
    ASSERT_TRUE(boss->web);
    EXPECT_FALSE(boss->web->activeSelf());
    EXPECT_GE(boss->web->transform().childCount(), 5);
    EXPECT_GT(boss->_rigidbodies.size(), 8u) << "a ragdoll of many bones";
    EXPECT_TRUE(boss->_deadMaterial);

    auto* tips = world->findObjectOfType<EnemiesTipsManager>();
    ASSERT_TRUE(tips && tips->_tipBoss && tips->_bossTask);
    EXPECT_TRUE(tips->_tipBoss->getComponent<TipBoss>());
    EXPECT_FALSE(tips->_tipBoss->activeSelf());
    EXPECT_FALSE(tips->_bossTask->activeSelf());
}

TEST_F(BossContent, CrateBreaksIntoPlanksThatSpillCoinsAndClearAway) {
    load("WebFight7");
    Box* crate = at<Box>("Point3/CrateLeft");
    ASSERT_TRUE(crate);
    silk::GameObject* broken = crate->_brokenBox.get();
    ASSERT_TRUE(broken);
    const silk::Ref<silk::GameObject> brokenRef(broken);
    // The crate's own component may be gone once it has broken: hold on to what it showed.
    const silk::Ref<silk::GameObject> solid = crate->_solidBox;
    crate->DestroyToPieces();
    runFor(*world, 0.1);
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_TRUE(!solid || !solid->activeSelf()) << "the whole crate no longer shows";
    runFor(*world, 0.5);
    EXPECT_EQ(world->findObjectsOfType<Coin>().size(), 5u);
    runFor(*world, 6.0);
    EXPECT_FALSE(brokenRef) << "the planks clear away, their coins with them";
}

TEST_F(BossContent, ExplodingCrateBlastClearsItself) {
    load("WebFight8");
    Box* boom = at<Box>("Point2/Boom");
    ASSERT_TRUE(boom);
    ASSERT_TRUE(boom->_fx);
    boom->DestroyToPieces();
    runFor(*world, 0.1);
    EXPECT_FALSE(world->findByPath("Point2/Boom"));
    EXPECT_EQ(world->findObjectsOfType<Destroyer>().size(), 1u) << "the blast";
    EXPECT_TRUE(world->findObjectOfType<EnemyWebFighting>()) << "nobody stood within its reach";
    runFor(*world, 3.0);
    EXPECT_TRUE(world->findObjectsOfType<Destroyer>().empty());
}

TEST_F(BossContent, SelectorHoldsTheSixWebsInTheirSlots) {
    SaveData::globalLevelNumber = 5;
    load("WebFight7");
    auto* list = world->findObjectOfType<ElementalWebList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->elementalWebElements.size(), 6u);
    const WebElementType order[] = {WebElementType::Default, WebElementType::Lightning, WebElementType::Fire,
                                    WebElementType::Frost, WebElementType::BlackHole, WebElementType::Water};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ElementalWebElement* entry = list->elementalWebElements[static_cast<size_t>(i)].get();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->webElementType, order[i]);
        EXPECT_EQ(entry->_webElement.numberInSaveData, i) << "its slot is its place in the strip";
        EXPECT_EQ(entry->_elementalWebList.get(), list);
    }
    EXPECT_EQ(list->_leftArrow->activeSelf(), false);
    EXPECT_EQ(list->_rightArrow->activeSelf(), true);
}

}  // namespace

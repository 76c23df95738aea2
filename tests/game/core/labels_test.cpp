// The level and coin labels: the level caption is read once, the coin count follows every change.

#include "game/core/level_number.h"
#include "game/core/level_number_view.h"
#include "game/core/money_count.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

class Labels : public CoreTest {};

TEST_F(Labels, BothLevelLabelsShowTheSameCaptionReadOnceBeforeTheFirstFrame) {
    SaveData::globalLevelNumber = 12;
    silk::World world;
    world.createScene("S");
    auto* number = world.createObject("Number")->addComponent<LevelNumber>();
    auto* view = world.createObject("View")->addComponent<LevelNumberView>();
    frames(world, 1);
    EXPECT_EQ(number->_levelText, "第 12 关");
    EXPECT_EQ(view->_text, number->_levelText);

    SaveData::globalLevelNumber = 13;
    frames(world, 2);
    EXPECT_EQ(number->_levelText, "第 12 关");
    EXPECT_EQ(view->_text, "第 12 关");
}

TEST_F(Labels, CoinLabelFollowsTheBalanceEveryFrame) {
    SaveData::globalMoneyCount = 1250;
    silk::World world;
    world.createScene("S");
    auto* coins = world.createObject("Coins")->addComponent<MoneyCount>();
    frames(world, 1);
    EXPECT_EQ(coins->_moneyText, "1250");
    SaveData::globalMoneyCount = 1350;
    frames(world, 1);
    EXPECT_EQ(coins->_moneyText, "1350");
    SaveData::globalMoneyCount = 100000;
    coins->UpdateCost();
    EXPECT_EQ(coins->_moneyText, "100000");
}

}  // namespace

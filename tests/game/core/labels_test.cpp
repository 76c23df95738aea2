// The level and coin labels: the level caption is read once, the coin count follows every change.

#include "engine/core/log.h"
#include "game/core/level_number.h"
#include "game/core/level_number_view.h"
#include "game/core/money_count.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;
using silk::ui::Text;

class Labels : public CoreTest {};

// The level number is set before the first frame, since both components take their caption then.
// Moving the number on to 13 afterwards and finding 12 still shown proves that neither label reads
// it again.
TEST_F(Labels, BothLevelLabelsShowTheSameCaptionReadOnceBeforeTheFirstFrame) {
    SaveData::globalLevelNumber = 12;
    silk::World world;
    world.createScene("S");
    silk::GameObject* numberObject = world.createObject("Number");
    auto* numberLabel = numberObject->addComponent<Text>();
    numberObject->addComponent<LevelNumber>();
    silk::GameObject* viewObject = world.createObject("View");
    auto* viewLabel = world.createObject("Label")->addComponent<Text>();
    // LevelNumber writes to the Text on its own object, while this one is handed a Text on a
    // separate object, so both ways of reaching a label are covered.
    viewObject->addComponent<LevelNumberView>()->_text = viewLabel;
    frames(world, 1);
    EXPECT_EQ(numberLabel->text(), "第 12 关");
    EXPECT_EQ(viewLabel->text(), numberLabel->text());

    SaveData::globalLevelNumber = 13;
    frames(world, 2);
    EXPECT_EQ(numberLabel->text(), "第 12 关");
    EXPECT_EQ(viewLabel->text(), "第 12 关");
}

TEST_F(Labels, CoinLabelFollowsTheBalanceEveryFrame) {
    SaveData::globalMoneyCount = 1250;
    silk::World world;
    world.createScene("S");
    silk::GameObject* g = world.createObject("Coins");
    auto* label = g->addComponent<Text>();
    auto* coins = g->addComponent<MoneyCount>();
    frames(world, 1);
    EXPECT_EQ(label->text(), "1250");
    // The coin label, unlike the level caption, has to pick up a new value on the next frame.
    SaveData::globalMoneyCount = 1350;
    frames(world, 1);
    EXPECT_EQ(label->text(), "1350");
    SaveData::globalMoneyCount = 100000;
    // No frame runs between the change and the check, so the call itself must refresh the text.
    coins->UpdateCost();
    EXPECT_EQ(label->text(), "100000");
}

TEST_F(Labels, ALabelComponentWithoutItsTextSaysSo) {
    silk::World world;
    world.createScene("S");
    // The capture starts before the components exist, so a complaint from any stage of their
    // startup is caught.
    silk::log::Capture capture;
    world.createObject("Bare")->addComponent<MoneyCount>();
    world.createObject("Bare2")->addComponent<LevelNumber>();
    frames(world, 2);
    EXPECT_TRUE(capture.contains(silk::log::Level::Error, "MoneyCount needs a Text"));
    EXPECT_TRUE(capture.contains(silk::log::Level::Error, "LevelNumber needs a Text"));
}

}  // namespace

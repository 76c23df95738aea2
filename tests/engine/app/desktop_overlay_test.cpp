// The desktop Android side's overlay: a shown advertisement and the agreement dialog are drawn over
// everything, in Chinese, keep fingers from the UI beneath, and a tap on their close control closes
// them.
#include "engine/app/desktop_overlay.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_android.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace silk {
namespace {

class DesktopOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Input::of(world).setScreenSize(540, 960);
        overlay = &DesktopOverlay::install(world, android);
        // A full-screen button beneath, to show the overlay keeps fingers from it.
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        GameObject* b = world.createObject("Behind", &canvas->transform());
        b->addComponent<ui::RectTransform>()->setSizeDelta({1080, 1920});
        b->addComponent<ui::Image>();
        b->addComponent<ui::Button>()->onClick.addPermanentListener([this] { ++behind; });
    }
    void tap(Vector2 p) {
        Input::of(world).pointerDown(0, p);
        world.frame(1.0f / 60.0f);
        Input::of(world).pointerUp(0, p);
        world.frame(1.0f / 60.0f);
    }
    std::string texts(Frame& f) {
        std::string all;
        for (const UiText& t : f.uiTexts) all += std::string(f.text(t)) + "|";
        return all;
    }
    Frame& draw() {
        frame.clear();
        overlay->draw(frame, renderer, {540, 960});
        return frame;
    }

    World world;
    DesktopAndroid android;
    DesktopOverlay* overlay = nullptr;
    NullRenderer renderer;
    Frame frame;
    int behind = 0;
};

TEST_F(DesktopOverlayTest, RewardedVideoShowsItsCountdownAndClosesEarlyOnTheCloseControl) {
    android.call("ShowRewardVideo");
    ASSERT_TRUE(overlay->advertisementShown());
    Frame& f = draw();
    std::string shown = texts(f);
    EXPECT_NE(shown.find("激励视频"), std::string::npos) << shown;
    EXPECT_NE(shown.find("秒后获得奖励"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(desktop_text::rewardedEarlyCloseHint)), std::string::npos);
    EXPECT_NE(shown.find("关闭"), std::string::npos);
    // The first quad covers the whole screen.
    ASSERT_FALSE(f.uiQuads.empty());
    EXPECT_EQ(f.uiQuads[0].rect, Rect(0, 0, 540, 960));

    // A tap beside the control does nothing, and the button beneath never hears of it.
    tap({270, 480});
    EXPECT_TRUE(overlay->advertisementShown());
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(Input::of(world).isOverUi({270, 480}));
    tap(overlay->closeControl({540, 960}).center());
    EXPECT_FALSE(overlay->advertisementShown());
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(draw().uiQuads.empty());
    tap({270, 480});
    EXPECT_EQ(behind, 1);  // with the overlay gone, the UI takes fingers again
}

TEST_F(DesktopOverlayTest, AgreementDialogShowsItsTextAndClosesOnItsButton) {
    android.call("AlertUserAgreement");
    ASSERT_TRUE(overlay->agreementShown());
    std::string shown = texts(draw());
    EXPECT_NE(shown.find(std::string(desktop_text::agreementTitle)), std::string::npos);
    EXPECT_NE(shown.find(std::string(android.agreementText())), std::string::npos);
    EXPECT_NE(shown.find(std::string(desktop_text::agreementCloseLabel)), std::string::npos);
    tap(overlay->closeControl({540, 960}).center());
    EXPECT_FALSE(overlay->agreementShown());
    EXPECT_EQ(behind, 0);
}

}  // namespace
}  // namespace silk

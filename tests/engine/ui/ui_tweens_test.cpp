// Tweens of UI values: a size tween reaches its end over game time, completes with its object's
// transform, and dies with the object.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

TEST(UiTweensTest, SizeAndFillTweensRunOnGameTimeAndEndWithTheirObject) {
    UiWorld w;
    GameObject* root = w.canvas();
    GameObject* mask = w.panel("Mask", root, {100, 100});
    RectTransform& r = w.rect(mask);
    tweenSize(r, {500, 300}, 1.0f).ease(Ease::Linear);
    w.frames(30);
    EXPECT_NEAR(r.sizeDelta().x, 300, 1.0f);
    EXPECT_NEAR(r.sizeDelta().y, 200, 1.0f);
    w.frames(31);
    EXPECT_EQ(r.sizeDelta(), Vector2(500, 300));
    w.draw();
    EXPECT_NEAR(r.screenBounds().width, 500, 1e-3f);

    Image* bar = mask->getComponent<Image>();
    bar->setType(ImageType::Filled);
    tweenFill(*bar, 0, 2.0f);
    tweenSize(r, {0, 0}, 2.0f);
    w.frames(10);
    EXPECT_EQ(tweens::complete(mask->transform()), 2);
    EXPECT_EQ(bar->fillAmount(), 0);
    EXPECT_EQ(r.sizeDelta(), Vector2(0, 0));

    tweenSize(r, {50, 50}, 1.0f);
    w.world.destroy(mask);
    w.frames(5);  // the tween goes with its object, touching nothing
    EXPECT_EQ(Tweens::of(w.world).count(), 0);
}

}  // namespace
}  // namespace silk::ui::test

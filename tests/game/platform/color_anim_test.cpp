// The colour effect: which channels it writes, when it starts, its delay, and Play restarting it.
#include "game/platform/color_anim.h"

#include "engine/ui/image.h"
#include "tests/game/platform/platform_fixture.h"

namespace {

using platformtest::PlatformTest;

const silk::Color kStart{0.2f, 0.3f, 0.4f, 0.5f};

class ColorAnimTest : public PlatformTest {
protected:
    // An image with the effect on a curve that equals its time (0 to 1 over one second), on the
    // physics step of the frames, so the fixed-step time after frame n is n * kFrame.
    ColorAnim& make(bool r, bool g, bool b, bool a, float delay = 0, bool playOnAwake = false, bool active = true) {
        silk::GameObject* o = world_.createObject("Fader");
        if (!active) o->setActive(false);
        auto* image = o->addComponent<silk::ui::Image>();
        image->setColor(kStart);
        auto* anim = o->addComponent<ColorAnim>();
        anim->Curve = silk::Curve::linear(0, 0, 1, 1);
        anim->DoR = r, anim->DoG = g, anim->DoB = b, anim->DoA = a;
        anim->DelayTime = delay;
        anim->PlayOnAwake = playOnAwake;
        image_ = image;
        return *anim;
    }
    silk::Color color() const { return image_->color(); }
    // Frames until the fixed-step time reaches `t`.
    void until(double t) {
        while (world_.clock().fixedTime < t - 1e-6) world_.frame(platformtest::kFrame);
    }
    static void expectColor(silk::Color got, silk::Color want) {
        EXPECT_NEAR(got.r, want.r, 1e-3);
        EXPECT_NEAR(got.g, want.g, 1e-3);
        EXPECT_NEAR(got.b, want.b, 1e-3);
        EXPECT_NEAR(got.a, want.a, 1e-3);
    }

    silk::ui::Image* image_ = nullptr;
};

TEST_F(ColorAnimTest, WritesTheCurveIntoTheFlaggedChannelsOnly) {
    struct Case {
        const char* what;
        bool r, g, b, a;
    } cases[] = {{"red", true, false, false, false},  {"green", false, true, false, false},
                 {"blue", false, false, true, false}, {"alpha", false, false, false, true},
                 {"colour", true, true, true, false}, {"none", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorAnim& anim = make(c.r, c.g, c.b, c.a);
        anim.Play();
        const double from = world_.clock().fixedTime;
        // The start writes the curve at 0.
        expectColor(color(), {c.r ? 0 : kStart.r, c.g ? 0 : kStart.g, c.b ? 0 : kStart.b, c.a ? 0 : kStart.a});
        until(from + 0.6);
        const float v = 0.6f;
        expectColor(color(), {c.r ? v : kStart.r, c.g ? v : kStart.g, c.b ? v : kStart.b, c.a ? v : kStart.a});
        until(from + 1.5);  // past the last key the curve holds its end
        expectColor(color(), {c.r ? 1 : kStart.r, c.g ? 1 : kStart.g, c.b ? 1 : kStart.b, c.a ? 1 : kStart.a});
        world_.destroy(&anim.gameObject());
        world_.frame(platformtest::kFrame);
    }
}

TEST_F(ColorAnimTest, DelayHoldsTheStartValueAndPlayStartsAgainFromNow) {
    ColorAnim& anim = make(false, false, false, true, /*delay=*/0.5f);
    // Never started: the frame step still runs, timed from the beginning of the game.
    until(0.3);
    expectColor(color(), kStart);
    until(0.8);
    EXPECT_NEAR(color().a, 0.3f, 1e-3);
    EXPECT_FALSE(anim.mIsPlaying);

    anim.Play();
    EXPECT_TRUE(anim.mIsPlaying);
    EXPECT_NEAR(anim.mStartTime, 0.8f, 1e-3);
    EXPECT_NEAR(color().a, 0.0f, 1e-3);
    until(1.3);  // within the delay after the new start
    EXPECT_NEAR(color().a, 0.0f, 1e-3);
    until(1.5);
    EXPECT_NEAR(color().a, 0.2f, 1e-3);

    // Stop only clears the flag; the channel keeps following the curve.
    anim.Stop();
    EXPECT_FALSE(anim.mIsPlaying);
    until(1.7);
    EXPECT_NEAR(color().a, 0.4f, 1e-3);
}

TEST_F(ColorAnimTest, PlayOnAwakeStartsEachTimeTheObjectComesOn) {
    ColorAnim& anim = make(true, false, false, false, 0, /*playOnAwake=*/true, /*active=*/false);
    until(0.4);
    expectColor(color(), kStart);  // off: nothing runs
    anim.gameObject().setActive(true);
    EXPECT_NEAR(color().r, 0.0f, 1e-3);
    until(0.7);
    EXPECT_NEAR(color().r, 0.3f, 1e-3);
    anim.gameObject().setActive(false);
    until(1.0);
    anim.gameObject().setActive(true);
    EXPECT_NEAR(anim.mStartTime, 1.0f, 1e-3);
    EXPECT_NEAR(color().r, 0.0f, 1e-3);
    EXPECT_FALSE(anim.mIsPlaying);  // coming on plays the effect but is not Play()
}

TEST_F(ColorAnimTest, WithoutAGraphicItSaysSoAndDoesNothing) {
    silk::GameObject* o = world_.createObject("Bare");
    auto* anim = o->addComponent<ColorAnim>();
    anim->DoA = true;
    anim->Play();
    world_.frame(platformtest::kFrame);
    EXPECT_TRUE(log_.contains(silk::log::Level::Error, "no image or text"));
}

}  // namespace

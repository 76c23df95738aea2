/*
 * Drives chosen channels of a graphic's colour from the curve. startEffect notes the start time
 * and writes the first value, and onFrame then writes the curve's value for the time since, less
 * the delay.
 */
#include "game/platform/color_anim.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

SILK_COMPONENT(ColorAnim);

void ColorAnim::describe(silk::Describe<ColorAnim>& d) {
    d.base<BaseAnim>();
    d.field("DelayTime", &ColorAnim::DelayTime);
    d.field("DoR", &ColorAnim::DoR);
    d.field("DoG", &ColorAnim::DoG);
    d.field("DoB", &ColorAnim::DoB);
    d.field("DoA", &ColorAnim::DoA);
    d.field("mStartTime", &ColorAnim::mStartTime);
}

void ColorAnim::onCreate() {
    graphic_ = getComponent<silk::ui::Graphic>();
    if (!graphic_) silk::log::error("ColorAnim: ", gameObject().path(), " has no image or text to colour");
}

void ColorAnim::onEnable() {
    if (PlayOnAwake) startEffect();
}

void ColorAnim::Play() {
    BaseAnim::Play();
    startEffect();
}

void ColorAnim::startEffect() {
    mStartTime = static_cast<float>(silk::Time::fixedTime());
    // Shows the curve's first value at once, so the graphic already has it while the delay runs.
    write(Curve.evaluate(0));
}

void ColorAnim::onFrame() {
    float t = static_cast<float>(silk::Time::fixedTime()) - mStartTime - DelayTime;
    // With a DelayTime of 0.5, nothing is written until half a second has passed; at 0.7 seconds
    // the curve is read at 0.2.
    if (t <= 0) return;
    write(Curve.evaluate(t));
}

void ColorAnim::write(float value) {
    silk::ui::Graphic* g = graphic_.get();
    if (!g) return;
    // Starts from the current colour, so channels not chosen keep what other code gave them.
    silk::Color c = g->color();
    if (DoR) c.r = value;
    if (DoG) c.g = value;
    if (DoB) c.b = value;
    if (DoA) c.a = value;
    g->setColor(c);
}

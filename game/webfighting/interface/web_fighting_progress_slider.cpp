/*
 * Sets the bar's maximum to the number of points and raises the value by one, with a tween, on
 * each AddProgress call. With a minimum of 0 and 5 points, five calls fill it. If the slider is
 * unset, calls do nothing; if SceneReferences is missing, steps still add one but against the
 * range set in the scene.
 */
#include "game/webfighting/interface/web_fighting_progress_slider.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"
#include "game/webfighting/flow/scene_references.h"

SILK_COMPONENT(WebFightingProgressSlider);

void WebFightingProgressSlider::describe(silk::Describe<WebFightingProgressSlider>& d) {
    d.field("slider", &WebFightingProgressSlider::slider);
    d.op("AddProgress", &WebFightingProgressSlider::AddProgress);
}

void WebFightingProgressSlider::onCreate() {
    silk::ui::Slider* bar = slider.get();
    if (!bar) {
        silk::log::error(gameObject().path(), ": WebFightingProgressSlider.slider is not set; no progress is shown");
        return;
    }
    auto* references = world().findObjectOfType<SceneReferences>();
    if (!references) {
        silk::log::error(gameObject().path(), ": WebFightingProgressSlider finds no SceneReferences; the bar keeps its range");
        return;
    }
    bar->setRange(bar->minValue(), static_cast<float>(references->pointCount()));
}

void WebFightingProgressSlider::AddProgress() {
    silk::ui::Slider* bar = slider.get();
    if (!bar) return;
    // A step still filling lands first, so quick steps add up to whole points.
    silk::tweens::complete(*bar);
    // The tween's callbacks hold this reference instead of the raw pointer, so a bar destroyed
    // while filling is skipped and not written to.
    silk::Ref<silk::ui::Slider> target(bar);
    // The end value is read after the running step has been completed. A call at 2 aims for 3; a
    // second call at 2.5 first lands on 3 and then aims for 4, where it would otherwise end at
    // 3.5.
    silk::tweens::custom([target] { return target ? target->value() : 0.0f; },
                         [target](float v) {
                             if (silk::ui::Slider* s = target.get()) s->setValue(v);
                         },
                         bar->value() + 1, kStepSeconds)
        .target(*bar);
}

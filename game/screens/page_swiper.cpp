/*
 * Moves a strip of pages under a drag and settles it on a page when the finger lifts.
 * panelLocation is the strip's resting place: drags are measured from it, and a page turn shifts
 * it by offset together with currentPage, which counts from 1. onStart reads the resting place
 * from the transform, so by then the strip must stand on the page currentPage names.
 */
#include "game/screens/page_swiper.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

SILK_COMPONENT(PageSwiper);

void PageSwiper::describe(silk::Describe<PageSwiper>& d) {
    d.field("panelLocation", &PageSwiper::panelLocation);
    d.field("percentThreshold", &PageSwiper::percentThreshold);
    d.field("easing", &PageSwiper::easing);
    d.field("totalPages", &PageSwiper::totalPages);
    d.field("offset", &PageSwiper::offset);
    d.field("pagesToggles", &PageSwiper::pagesToggles);
    d.field("currentPage", &PageSwiper::currentPage);
    d.op("SetPagesPositions", &PageSwiper::SetPagesPositions);
}

namespace {

float smoothstep(float t) {
    const float x = silk::clamp01(t);
    return x * x * (3 - 2 * x);
}

}  // namespace

void PageSwiper::onStart() {
    panelLocation = transform().localPosition();
    colourMarkers();
}

void PageSwiper::SetPagesPositions() {
    silk::Transform& strip = transform();
    for (int i = 0; i < strip.childCount(); ++i) {
        silk::Transform* page = strip.child(i);
        page->setLocalPosition({offset * static_cast<float>(i), page->localPosition().y, 0});
    }
}

float PageSwiper::pulled(const silk::ui::PointerEvent& e) {
    // A scale of zero or less counts as 1, which avoids a division by zero. Pressed at x 600 and
    // now at 400 with 2 pixels per unit gives 100; a pull to the right is negative.
    const float perUnit = e.pixelsPerUnit > 0 ? e.pixelsPerUnit : 1.0f;
    return (e.pressPosition.x - e.position.x) / perUnit;
}

void PageSwiper::onPointerDrag(const silk::ui::PointerEvent& e) {
    // The finger has the strip: a glide still under way gives it up.
    stopSequence("Glide");
    transform().setLocalPosition({panelLocation.x - pulled(e), panelLocation.y, panelLocation.z});
}

void PageSwiper::onPointerEndDrag(const silk::ui::PointerEvent& e) {
    if (offset <= 0) {
        silk::log::error(gameObject().path(), ": PageSwiper.offset is ", offset, "; the strip goes back where it was");
        transform().setLocalPosition(panelLocation);
        return;
    }
    const float f = pulled(e) / offset;
    const silk::Vector3 here = transform().localPosition();
    // With offset 1000 and threshold 0.2, a pull of 250 gives f = 0.25 and turns the page. On the
    // last page target stays panelLocation, so the strip glides back.
    if (std::abs(f) >= percentThreshold) {
        silk::Vector3 target = panelLocation;
        if (f > 0 && currentPage < totalPages) {
            ++currentPage;
            target.x -= offset;
        } else if (f < 0 && currentPage > 1) {
            --currentPage;
            target.x += offset;
        }
        stopSequence("Glide");
        startSequence(Glide(here, target, easing), "Glide");
        // Set at once, not when the glide ends, so the next drag is measured from the new page's
        // place.
        panelLocation = target;
    } else {
        stopSequence("Glide");
        startSequence(Glide(here, panelLocation, easing), "Glide");
    }
    colourMarkers();
}

silk::Sequence PageSwiper::Glide(silk::Vector3 start, silk::Vector3 end, float seconds) {
    float t = 0;
    for (;;) {
        // A duration of zero or less adds 2, so the first step finishes. smoothstep clamps t, so
        // the step that passes 1 lands on end.
        t += seconds > 0 ? silk::Time::deltaTime() / seconds : 2.0f;
        transform().setLocalPosition(start + (end - start) * smoothstep(t));
        if (t > 1) co_return;
        co_await silk::NextFrame();
    }
}

void PageSwiper::colourMarkers() {
    for (size_t i = 0; i < pagesToggles.size(); ++i)
        if (silk::ui::Image* marker = pagesToggles[i].get())
            marker->setColor(static_cast<int>(i) + 1 == currentPage ? silk::Color::white() : kMarkerColor);
}

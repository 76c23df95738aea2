#pragma once
// The strip of pages of the skins collection and the new-skin offers: its children are the pages, one
// page width (`offset`) apart. A drag moves the strip with the finger; let go past `percentThreshold`
// of a page width it glides on to the next or previous page, short of it (or past the first or last
// page) it springs back. The page markers show which page is up.
//
// The strip takes the drags of everything on it that does not take drags itself, so a drag that starts
// on a skin's button still swipes and a tap still reaches the button.

#include <vector>

#include "engine/core/describe.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"

class PageSwiper : public silk::Component, public silk::ui::PointerHandler {
public:
    silk::Vector3 panelLocation{};
    float percentThreshold = 0.2f;
    float easing = 0.5f;
    int totalPages = 1;
    float offset = 0;
    std::vector<silk::Ref<silk::ui::Image>> pagesToggles;
    int currentPage = 1;

    static constexpr silk::Color kMarkerColor{0.13f, 0.45f, 0.67f, 1};

    static void describe(silk::Describe<PageSwiper>& d);

    void onStart() override;

    // Puts page i at offset × i along the strip.
    void SetPagesPositions();

    bool handlesDrag() const override { return true; }
    void onPointerDrag(const silk::ui::PointerEvent& e) override;
    void onPointerEndDrag(const silk::ui::PointerEvent& e) override;

    bool gliding() const { return isSequenceRunning("Glide"); }

private:
    silk::Sequence Glide(silk::Vector3 start, silk::Vector3 end, float seconds);
    void colourMarkers();
    // How far the finger has gone left of where it went down, in the strip's units.
    static float pulled(const silk::ui::PointerEvent& e);
};

#pragma once
// A tappable control: onClick fires once per tap that goes down and comes up on it, while it is
// interactable. Taps find it through a raycast target on it or below it (its Image, usually; a Text
// only with raycastTarget on). Scenes bind onClick to operations; code adds listeners.
//
//   "onClick": [{"target": "screen", "component": "CoinsScreen", "op": "GetCoins"}]
//   clicked_ = button->onClick.addListener([this] { close(); });   // ends with the silk::Connection

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace silk::ui {

class Button : public Selectable {
public:
    static void describe(Describe<Button>& d);

    Event<> onClick;

    // As if tapped (when interactable and active).
    void click();

    void onPointerClick(const PointerEvent&) override;
};

}  // namespace silk::ui

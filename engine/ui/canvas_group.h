#pragma once
// Opacity and interactivity for a whole panel: alpha multiplies every graphic below (this object's
// included), interactable false makes the controls below ignore fingers, blocksRaycasts false lets
// fingers through to what is under the panel.

#include "engine/core/describe.h"

namespace silk::ui {

class CanvasGroup : public Component {
public:
    static void describe(Describe<CanvasGroup>& d);

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = clamp01(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace silk::ui

#pragma once
// A short message over a screen (no advertisement to show, no reward earned) that goes away by itself
// after showSeconds, or at a tap when the scene binds one to Hide. Showing it again while it is up
// starts its time afresh.
//
// Scene use: a screen's failure event → Show (or the screen's own operation that activates this
// object, such as the coin reward screen's ShowTipsScreen).

#include "engine/core/describe.h"

class TipsPanel : public silk::Component {
public:
    float showSeconds = 2.0f;

    static void describe(silk::Describe<TipsPanel>& d);

    void onEnable() override;

    void Show();
    void Hide();

private:
    silk::Sequence hideLater();
};

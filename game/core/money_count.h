#pragma once
// Shows the coin balance on the text label of its own object and follows every change of it, frame by
// frame (nothing announces a change of the balance).

#include "engine/core/describe.h"
#include "engine/ui/text.h"

class MoneyCount : public silk::Component {
public:
    // Found on the component's own object.
    silk::Ref<silk::ui::Text> _moneyText;

    static void describe(silk::Describe<MoneyCount>& d);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void UpdateCost();

private:
    // The balance on the label, so an unchanged balance costs a comparison, not a new string.
    long long shown_ = -1;
};

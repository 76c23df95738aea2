#pragma once
// Shows the coin balance on the label of its own object and follows every change of it, frame by frame.
//
// The label component is not in the engine yet: `_moneyText` holds the text the label is to show.

#include <string>

#include "engine/core/describe.h"

class MoneyCount : public silk::Component {
public:
    std::string _moneyText;

    static void describe(silk::Describe<MoneyCount>& d);
    void onStart() override;
    void onFrame() override;

    void UpdateCost();
};

#pragma once
// A burst of decorative coins out of an object: coinsCount copies of the coin, one every 0.05 seconds,
// a metre above it.

#include "engine/core/describe.h"
#include "engine/data/asset.h"

class PropsCoins : public silk::Component {
public:
    silk::TemplateRef coin;
    int coinsCount = 0;

    static constexpr float kEvery = 0.05f;

    static void describe(silk::Describe<PropsCoins>& d);

    void onStart() override;

private:
    silk::Sequence burst();
};

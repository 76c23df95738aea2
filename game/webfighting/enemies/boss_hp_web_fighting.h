#pragma once
// The boss's health and its two bars: the red one drops at once on a hit, the white one follows 0.3
// seconds later, so the part just lost shows for a moment. At zero or below the bars go and the boss
// dies; health never comes back, not even when a lost level is resumed.

#include "engine/core/describe.h"

namespace silk::ui {
class Slider;
}

class BossWebFighting;
class ConfigWebFighting;

class BossHpWebFighting : public silk::Component {
public:
    int _hp = 0;
    silk::Ref<BossWebFighting> _bossWebFighting;
    // The bars' root, hidden until the boss starts.
    silk::Ref<silk::GameObject> _hpCanvas;
    silk::Ref<silk::ui::Slider> _sliderRed;
    silk::Ref<silk::ui::Slider> _sliderWhite;
    silk::Ref<ConfigWebFighting> _config;

    static constexpr float kWhiteBarDelay = 0.3f;

    static void describe(silk::Describe<BossHpWebFighting>& d);

    void onCreate() override;
    void onStart() override;

    void Activate();
    void TakeDamage(int dmg);

private:
    silk::Sequence bars();
};

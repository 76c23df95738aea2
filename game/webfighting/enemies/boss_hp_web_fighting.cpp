/*
 * Keeps the boss's health and shows it on two sliders. onCreate takes the health from the config,
 * onStart sizes the bars to it, and Activate shows them. BossWebFighting sends each hit to
 * TakeDamage, which lowers _hp, starts the bars moving and calls back to Die at zero or below.
 */
#include "game/webfighting/enemies/boss_hp_web_fighting.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"

SILK_COMPONENT(BossHpWebFighting);

void BossHpWebFighting::describe(silk::Describe<BossHpWebFighting>& d) {
    d.field("_hp", &BossHpWebFighting::_hp);
    d.field("_bossWebFighting", &BossHpWebFighting::_bossWebFighting);
    d.field("_hpCanvas", &BossHpWebFighting::_hpCanvas);
    d.field("_sliderRed", &BossHpWebFighting::_sliderRed);
    d.field("_sliderWhite", &BossHpWebFighting::_sliderWhite);
    d.field("_config", &BossHpWebFighting::_config);
    d.op("Activate", &BossHpWebFighting::Activate);
    d.op("TakeDamage", &BossHpWebFighting::TakeDamage);
}

void BossHpWebFighting::onCreate() {
    _config = world().findObjectOfType<ConfigWebFighting>();
    if (!_config) {
        silk::log::error(gameObject().path(), ": BossHpWebFighting finds no ConfigWebFighting; the boss starts with no health");
        return;
    }
    // Set at creation because onStart reads _hp as the full length of both bars.
    _hp = _config->bossesHp;
}

void BossHpWebFighting::onStart() {
    const float full = static_cast<float>(_hp);
    for (const silk::Ref<silk::ui::Slider>& ref : {_sliderRed, _sliderWhite})
        if (silk::ui::Slider* bar = ref.get()) {
            // The range goes first so that the full value fits it; the slider's own minimum is
            // kept.
            bar->setRange(bar->minValue(), full);
            bar->setValue(full);
        }
}

void BossHpWebFighting::Activate() {
    if (silk::GameObject* canvas = _hpCanvas.get()) canvas->setActive(true);
}

void BossHpWebFighting::TakeDamage(int dmg) {
    _hp -= dmg;
    // Each hit has a bar sequence of its own, so two quick hits each bring the white bar down.
    startSequence(bars());
    // Health may drop below zero: 10 less a hit of 30 is -20. Later hits on a dead boss come
    // through here again and call Die again.
    if (_hp > 0) return;
    if (silk::GameObject* canvas = _hpCanvas.get()) canvas->setActive(false);
    if (BossWebFighting* boss = _bossWebFighting.get()) boss->Die();
    else silk::log::error(gameObject().path(), ": BossHpWebFighting._bossWebFighting is not set; the boss cannot die");
}

silk::Sequence BossHpWebFighting::bars() {
    if (silk::ui::Slider* red = _sliderRed.get()) red->setValue(static_cast<float>(_hp));
    co_await silk::Seconds(kWhiteBarDelay);
    // Read after the wait, so the white bar shows the health of that moment: from 100, hits of 10
    // at 0 and 0.1 seconds bring it to 80 at 0.3.
    if (silk::ui::Slider* white = _sliderWhite.get()) white->setValue(static_cast<float>(_hp));
}

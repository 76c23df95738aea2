/*
 * Picks the first web whose advertisement flag is unset, shows its picture and keeps its record in
 * _webElement, from which OpenForRv later tells the selector what to unlock. When no flag is unset
 * or no record matches, the screen switches itself off in onStart. Closing goes through onDisable,
 * which sets isGameStart, the flag EnemiesTipsManager waits for before it reacts to taps.
 */
#include "game/webfighting/interface/new_skill.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/elemental_web_list.h"

SILK_COMPONENT(NewSkill);

void NewSkill::describe(silk::Describe<NewSkill>& d) {
    d.field("_noThanksButton", &NewSkill::_noThanksButton);
    d.field("_bgImage", &NewSkill::_bgImage);
    d.field("config", &NewSkill::config);
    d.field("_webElement", &NewSkill::_webElement);
    d.field("_elementalWebList", &NewSkill::_elementalWebList);
    d.field("_sprites", &NewSkill::_sprites);
    d.field("globalConfig", &NewSkill::globalConfig);
    d.op("OpenForRv", &NewSkill::OpenForRv);
    d.op("GetSkillAnalysis", &NewSkill::GetSkillAnalysis);
}

void NewSkill::onStart() {
    config = world().findObjectOfType<ConfigWebFighting>();
    // Must be found before the early exit below: switching the object off leads to onDisable,
    // which needs globalConfig to let the level start.
    globalConfig = world().findObjectOfType<GlobalConfig>();
    if (silk::GameObject* button = _noThanksButton.get()) button->setActive(false);

    const auto& flags = SaveData::globalElementsForRvOpened;
    int offered = -1;
    // Entry 0 is skipped, so flags of {false, true, false, false} offer web 2.
    for (size_t i = 1; i < flags.size(); ++i)
        if (!flags[i]) {
            offered = static_cast<int>(i);
            break;
        }
    const WebElement* record = nullptr;
    // offered is an index into the save flags, so the record is matched by numberInSaveData and
    // not by its place in webElements. Without a config, record stays null and the screen closes.
    if (offered >= 0 && config)
        for (const WebElement& e : config->webElements)
            if (e.numberInSaveData == offered) {
                record = &e;
                break;
            }
    if (!record) {
        gameObject().setActive(false);  // nothing left to offer
        return;
    }
    _webElement = *record;
    if (silk::ui::Image* picture = _bgImage.get()) {
        // With four sprites, webs up to 3 have a picture; web 4 would log the error and still be
        // offered.
        if (offered < static_cast<int>(_sprites.size())) picture->setSprite(_sprites[static_cast<size_t>(offered)]);
        else silk::log::error(gameObject().path(), ": NewSkill has no picture for web ", offered);
    }
    startSequence(showNoThanks(), "NoThanks");
}

silk::Sequence NewSkill::showNoThanks() {
    co_await silk::Seconds(kNoThanksDelay);
    if (silk::GameObject* button = _noThanksButton.get()) button->setActive(true);
}

void NewSkill::onDisable() {
    if (GlobalConfig* global = globalConfig.get()) global->isGameStart = true;
}

void NewSkill::OpenForRv() {
    if (ElementalWebList* list = _elementalWebList.get()) list->SetSelected(_webElement.numberInSaveData);
    else silk::log::error(gameObject().path(), ": NewSkill._elementalWebList is not set; the web stays locked");
}

void NewSkill::GetSkillAnalysis() {
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogEvent(AnalyticsCatalogue::get_window_skill);
}

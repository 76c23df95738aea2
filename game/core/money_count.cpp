/*
 * Keeps a coin label in step with the balance by comparing it each frame with the number last
 * shown and rewriting the text only on a difference. The call at start fills the label whatever
 * shown_ holds at first.
 */
#include "game/core/money_count.h"

#include <string>

#include "engine/core/log.h"
#include "game/core/save/save_data.h"

SILK_COMPONENT(MoneyCount);

void MoneyCount::describe(silk::Describe<MoneyCount>& d) {
    d.field("_moneyText", &MoneyCount::_moneyText);
    d.op("UpdateCost", &MoneyCount::UpdateCost);
}

void MoneyCount::onCreate() {
    _moneyText = getComponent<silk::ui::Text>();
    if (!_moneyText) silk::log::error(gameObject().path(), ": MoneyCount needs a Text on its object");
}

void MoneyCount::onStart() { UpdateCost(); }

void MoneyCount::onFrame() {
    if (SaveData::globalMoneyCount != shown_) UpdateCost();
}

void MoneyCount::UpdateCost() {
    silk::ui::Text* label = _moneyText.get();
    if (!label) return;
    shown_ = SaveData::globalMoneyCount;
    label->setText(std::to_string(SaveData::globalMoneyCount));
}

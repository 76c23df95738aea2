#include "game/core/money_count.h"

#include "game/core/save_data.h"

SILK_COMPONENT(MoneyCount);

void MoneyCount::describe(silk::Describe<MoneyCount>& d) {
    d.field("_moneyText", &MoneyCount::_moneyText);
    d.op("UpdateCost", &MoneyCount::UpdateCost);
}

void MoneyCount::onStart() { UpdateCost(); }

void MoneyCount::onFrame() { UpdateCost(); }

void MoneyCount::UpdateCost() { _moneyText = std::to_string(SaveData::globalMoneyCount); }

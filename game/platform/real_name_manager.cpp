/*
 * Asks for a name and number, then decides when the panel that ends the game comes up. onEnable
 * opens the entry panel unless a passed check is stored, onFrame keeps the confirm button in step
 * with the fields, and OnConfirmBtnClicked turns the birth date into an age and a limit in
 * seconds. A zero limit brings up the quit panel at once; a larger one arms a timer and stores the
 * check.
 */
#include "game/platform/real_name_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "game/platform/server_switch.h"

// Each instance copies these tables into mArr1 and mArr2 as it is built, so they must be
// initialised before the first one.
const std::vector<int> RealNameManager::kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
const std::vector<int> RealNameManager::kCheckValues = {1, 0, 10, 9, 8, 7, 6, 5, 4, 3, 2};

SILK_COMPONENT(RealNameManager);

// Must not be set to an empty function: onFrame and OnConfirmBtnClicked call it without a test.
std::function<silk::id_number::Date()> RealNameManager::today = [] { return silk::id_number::today(); };

void RealNameManager::describe(silk::Describe<RealNameManager>& d) {
    d.field("EventSystem", &RealNameManager::EventSystem);
    d.field("RealNameNode", &RealNameManager::RealNameNode);
    d.field("ForceQuiteNode", &RealNameManager::ForceQuiteNode);
    d.field("NameField", &RealNameManager::NameField);
    d.field("IDField", &RealNameManager::IDField);
    d.field("ConfirmBtn", &RealNameManager::ConfirmBtn);
    d.field("mArr1", &RealNameManager::mArr1);
    d.field("mArr2", &RealNameManager::mArr2);
    d.op("OnConfirmBtnClicked", &RealNameManager::OnConfirmBtnClicked);
    d.op("OnQuitBtnClicked", &RealNameManager::OnQuitBtnClicked);
    d.op("showForceQuit", &RealNameManager::showForceQuit);
}

void RealNameManager::onCreate() {
    if (mArr1 != kWeights || mArr2 != kCheckValues)
        silk::log::error("RealNameManager: mArr1 / mArr2 differ from GB 11643; the standard's tables are used");
}

void RealNameManager::onEnable() {
    if (ServerSwitch::Instance && silk::Settings::instance().getInt(kCheckedSetting, 0) != 1) {
        if (silk::GameObject* node = RealNameNode.get()) node->setActive(true);
    }
}

bool RealNameManager::entryAcceptable(silk::id_number::Date day) const {
    const silk::ui::InputField* name = NameField.get();
    const silk::ui::InputField* number = IDField.get();
    return name && number && silk::id_number::entryAcceptable(name->text(), number->text(), day);
}

void RealNameManager::onFrame() {
    if (silk::ui::Button* button = ConfirmBtn.get()) button->setInteractable(entryAcceptable(today()));
}

void RealNameManager::OnConfirmBtnClicked() {
    // The button is disabled for a bad entry, but the operation can be called from elsewhere too.
    silk::id_number::Date now = today();
    silk::id_number::Date birth;
    // entryAcceptable comes first: it also proves that IDField is set before the second test reads
    // it.
    if (!entryAcceptable(now) || !silk::id_number::birthDate(IDField->text(), birth)) {
        silk::log::warning("RealNameManager: the entry is not acceptable; the panel stays");
        return;
    }
    // The birth date is already copied out, so the fields can be emptied here.
    NameField->setTextWithoutNotify("");
    IDField->setTextWithoutNotify("");
    if (silk::GameObject* node = RealNameNode.get()) node->setActive(false);

    int age = silk::id_number::age(birth, now);
    silk::log::info("total year:", age);
    int limit = silk::id_number::playLimitSeconds(age);
    if (limit <= 0) {
        // Nothing is stored: the check comes again at the next start.
        showForceQuit();
        return;
    }
    // At age 10 the limit is 7200, so the panel comes up after two hours. The string matches the
    // operation registered in describe; change both together.
    invokeLater("showForceQuit", static_cast<float>(limit));
    silk::Settings::instance().setInt(kCheckedSetting, 1);
}

void RealNameManager::showForceQuit() {
    if (silk::GameObject* node = ForceQuiteNode.get()) node->setActive(true);
}

void RealNameManager::OnQuitBtnClicked() { world().requestQuit(); }

/*
 * Gates the first scene on a ticked agreement and a successful login. The stored setting is read
 * once at start and decides whether the agreement panel opens or the toggle comes up ticked; from
 * then on OnBeginGame tests the toggle's live state, not isAgree. The other panel operations only
 * show and hide nodes or switch the toggle, and switching it leads back into onToggleChanged. The
 * scene changes only inside the login callback.
 */
#include "game/platform/game_begin.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "game/platform/vemro_ad_manager.h"

SILK_COMPONENT(GameBegin);

namespace {
void show(const silk::Ref<silk::GameObject>& node, bool on) {
    if (silk::GameObject* o = node.get()) o->setActive(on);
}
}  // namespace

void GameBegin::describe(silk::Describe<GameBegin>& d) {
    d.field("Analysis", &GameBegin::Analysis);
    d.field("AgreemengNode", &GameBegin::AgreemengNode);
    d.field("Tips", &GameBegin::Tips);
    d.field("mToggle", &GameBegin::mToggle);
    d.field("url", &GameBegin::url);
    d.field("isAgree", &GameBegin::isAgree);
    d.op("OnAgreement", &GameBegin::OnAgreement);
    d.op("OnBeginGame", &GameBegin::OnBeginGame);
    d.op("OnTipsClose", &GameBegin::OnTipsClose);
    d.op("OnClose", &GameBegin::OnClose);
}

void GameBegin::onStart() {
    silk::ui::Toggle* toggle = mToggle.get();
    if (toggle) {
        // Ends with this panel; a toggle that goes first takes the subscription with it.
        listener_ = toggle->onValueChanged.addListener([this](bool on) { onToggleChanged(on); });
    } else {
        silk::log::error("GameBegin: mToggle is not set");
    }
    int agreement = silk::Settings::instance().getInt(kAgreementSetting, 0);
    // Must be set before setIsOn(true) below: that call notifies onToggleChanged, which with
    // isAgree still false would ask for the agreement dialog a second time.
    isAgree = agreement == 1;
    if (agreement != 1) {
        show(AgreemengNode, true);
        return;
    }
    if (toggle) toggle->setIsOn(true);
    if (VemroAdManager* ads = VemroAdManager::Instance.get()) ads->AlertUserAgreement();
}

void GameBegin::onToggleChanged(bool isOn) {
    // Writes the reported value back without notifying; a plain setIsOn here could call this
    // handler again.
    if (silk::ui::Toggle* toggle = mToggle.get()) toggle->setIsOnWithoutNotify(isOn);
    if (isOn && !isAgree) {
        if (VemroAdManager* ads = VemroAdManager::Instance.get()) ads->AlertUserAgreement();
    }
}

void GameBegin::OnBeginGame() {
    silk::ui::Toggle* toggle = mToggle.get();
    if (!toggle || !toggle->isOn()) {
        show(Tips, true);
        return;
    }
    show(Analysis, true);
    // Stored before the login answers, so a failed login still counts as agreed at the next start.
    silk::Settings::instance().setInt(kAgreementSetting, 1);
    VemroAdManager* ads = VemroAdManager::Instance.get();
    if (!ads) {
        silk::log::error("GameBegin: no VemroAdManager to log in through");
        return;
    }
    ads->LoginGame([self = silk::Ref<GameBegin>(this)](bool success) {
        // A failed login leaves the panel up; the player presses start again.
        if (!success) {
            silk::log::warning("GameBegin: the login failed; the consent panel stays");
            return;
        }
        // Null once this panel is gone; a late answer then loads nothing.
        if (GameBegin* g = self.get()) g->world().loadScene(kNextScene);
    });
}

void GameBegin::OnAgreement() { show(AgreemengNode, true); }

void GameBegin::OnTipsClose() {
    show(Tips, false);
    show(AgreemengNode, true);
}

void GameBegin::OnClose(bool agreed) {
    show(AgreemengNode, false);
    if (!agreed) return;
    if (silk::ui::Toggle* toggle = mToggle.get()) toggle->setIsOn(true);
}

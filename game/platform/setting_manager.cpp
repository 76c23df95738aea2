/*
 * Shows and hides the settings panel and passes its other two buttons on: the privacy address to
 * the system browser, the exit to the ad manager. The header's onEnable runs OnClose, so the panel
 * starts hidden each time this component is enabled.
 */
#include "game/platform/setting_manager.h"

#include "engine/core/log.h"
#include "engine/platform/browser.h"
#include "game/platform/vemro_ad_manager.h"

SILK_COMPONENT(SettingManager);

void SettingManager::describe(silk::Describe<SettingManager>& d) {
    d.field("SettingNode", &SettingManager::SettingNode);
    d.field("url", &SettingManager::url);
    d.op("OnOpen", &SettingManager::OnOpen);
    d.op("OnClose", &SettingManager::OnClose);
    d.op("OnYinSi", &SettingManager::OnYinSi);
    d.op("OnExitGame", &SettingManager::OnExitGame);
}

void SettingManager::OnOpen() {
    if (silk::GameObject* node = SettingNode.get()) node->setActive(true);
}

// Since onEnable also calls this, SettingNode has to be an object other than the one carrying this
// component, or opening it would close it again at once.
void SettingManager::OnClose() {
    if (silk::GameObject* node = SettingNode.get()) node->setActive(false);
}

void SettingManager::OnYinSi() {
    // Only a web address goes to the browser: the launcher would open anything else as a file or app.
    if (!silk::browser::open(url)) silk::log::error("SettingManager: the privacy address \"", url, "\" was not opened");
}

// The exit itself is a Java call made by the ad manager; without a manager the game stays open and
// only the error is logged.
void SettingManager::OnExitGame() {
    if (VemroAdManager* ads = VemroAdManager::Instance.get()) ads->ExitGame();
    else silk::log::error("SettingManager: no VemroAdManager to ask for the exit");
}

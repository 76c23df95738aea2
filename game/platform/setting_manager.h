#pragma once
// The settings panel: privacy terms in the system browser, and leaving the game.

#include <string>

#include "engine/core/describe.h"

class SettingManager : public silk::Component {
public:
    silk::Ref<silk::GameObject> SettingNode;
    std::string url;

    static void describe(silk::Describe<SettingManager>& d);
    void onEnable() override { OnClose(); }
    void OnOpen();
    void OnClose();
    void OnYinSi();
    void OnExitGame();
};

#pragma once
// The consent and login panel of the first scene. On the first start it opens the agreement panel;
// once the player has started with the agreement ticked, later starts come up ticked and only ask the
// Android side to show the agreement once more. Start asks the Android side to log in; a successful
// login goes on to "AppInit", a failed one leaves the panel as it is for another try.
//
// Scene use: the start button → OnBeginGame; the "user agreement" link → OnAgreement; the hint's
// button → OnTipsClose; the agreement panel's agree / disagree buttons → OnClose with true / false.

#include <string>

#include "engine/core/describe.h"
#include "engine/ui/toggle.h"

class GameBegin : public silk::Component {
public:
    silk::Ref<silk::GameObject> Analysis;
    silk::Ref<silk::GameObject> AgreemengNode;
    silk::Ref<silk::GameObject> Tips;
    silk::Ref<silk::ui::Toggle> mToggle;
    std::string url;
    // The agreement was stored before this start.
    bool isAgree = false;

    static constexpr const char* kAgreementSetting = "agreement";
    static constexpr const char* kNextScene = "AppInit";

    static void describe(silk::Describe<GameBegin>& d);

    void onStart() override;

    void OnAgreement();
    void OnBeginGame();
    void OnTipsClose();
    void OnClose(bool isAgree);

    // The toggle's change notification, also when code switches it.
    void onToggleChanged(bool isOn);

private:
    silk::Connection listener_;
};

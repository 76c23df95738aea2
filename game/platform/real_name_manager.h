#pragma once
// The real-name check, switched on by the remote switch: a name and a citizen identification number;
// the age from the number's birth date sets how long this run may be played before a panel that only
// quits comes up (at once below 9). A confirmed check is remembered ("RealNameChecked"), and later
// runs neither ask again nor set a limit.
//
// The name and the number are never logged, stored or shown anywhere else; the fields are emptied on
// confirm. Only the age goes to the log. The rules are in id_number.h; a birth date that is no day of
// the calendar or lies after today keeps the confirm button disabled.
//
// Place it under the ServerSwitch object, which lives for the whole run: the delayed quit panel must
// come up in whatever scene is playing by then.
//
// Scene use: the confirm button → OnConfirmBtnClicked; the quit panel's button → OnQuitBtnClicked.

#include <functional>
#include <vector>

#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/platform/id_number.h"

class RealNameManager : public silk::Component {
public:
    silk::Ref<silk::GameObject> EventSystem;
    silk::Ref<silk::GameObject> RealNameNode;
    silk::Ref<silk::GameObject> ForceQuiteNode;
    silk::Ref<silk::ui::InputField> NameField;
    silk::Ref<silk::ui::InputField> IDField;
    silk::Ref<silk::ui::Button> ConfirmBtn;
    // The tables of GB 11643 (ISO 7064 MOD 11-2): weights of the first 17 digits, and the check value
    // by remainder of the weighted sum (10 is written "X"). A national standard, not tuning: the check
    // itself uses id_number.h, and a scene that changes these is reported.
    static const std::vector<int> kWeights, kCheckValues;
    std::vector<int> mArr1 = kWeights;
    std::vector<int> mArr2 = kCheckValues;

    static constexpr const char* kCheckedSetting = "RealNameChecked";

    // Where today's date comes from (local time); tests set a fixed day.
    static std::function<silk::id_number::Date()> today;

    static void describe(silk::Describe<RealNameManager>& d);

    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

    void OnConfirmBtnClicked();
    void OnQuitBtnClicked();
    void showForceQuit();

    // Whether the fields hold an acceptable entry on that day.
    bool entryAcceptable(silk::id_number::Date day) const;
};

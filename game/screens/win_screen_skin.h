#pragma once
// The skin progress screen: the last screen after a won level, opened by the coin reward screen. It is
// about the level's trial skin (the one the player chose to try from the new-skin offers, with one
// advertisement already counted): its picture, name, stars and the advertisements watched against the
// number it needs. Each rewarded advertisement watched here adds one; at the requirement the skin is
// owned, selected, and the lobby follows 2 seconds later. The no-thanks button appears after 2 seconds
// and leaves through an interstitial. Without a trial skin the screen leaves at once.
//
// Leaving is where the won level is counted: every way out goes through BackToLobby(), which raises
// the level number and loads the lobby. It acts once per screen, so a second tap on the way out
// (or an advertisement reward landing after the no-thanks tap) never counts the level twice.
//
// Bar mode: AddSkinProgress() adds GlobalConfig.skinProgressForRv to save slot _currentSkinNumber,
// fills the bar with its percentage and, once full, takes the skin (or offers it behind an
// advertisement when the trial skin is claimed for advertisements).
//
// Scene use: the advertisement button's reward event → OpenForRv; the no-thanks button →
// DisableAllButtons and LoadLobby; in bar mode the add-progress button's reward event →
// AddSkinProgress and AddSkinProgressUmeng, the get-skin button's → ClaimSkin and LoadLobby.

#include <optional>

#include "engine/core/describe.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"

class GlobalConfig;
class LevelsLoader;

class WinScreenSkin : public silk::Component {
public:
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::GameObject> _addProgressButton;
    silk::Ref<silk::GameObject> _getSkinButton;
    silk::Ref<silk::ui::Image> _skin;
    silk::Ref<silk::ui::Image> _skinProgressFg;
    silk::Ref<silk::ui::Text> _progressText;
    silk::Ref<LevelsLoader> _levelsLoader;
    silk::Ref<GlobalConfig> _globalConfig;
    // Looked up on creation; run time only, so not a scene field.
    std::optional<Skin> currentSkin;
    int _currentSkinNumber = 0;
    bool _noThanksStop = false;
    silk::Ref<silk::ui::Text> _progressSkin;
    silk::Ref<silk::ui::Text> _skinName;
    silk::Ref<silk::ui::Text> _txtTips;
    silk::Ref<silk::GameObject> _skinStar;
    silk::Ref<silk::GameObject> _rvButton;

    static constexpr float kNoThanksDelay = 2.0f;
    static constexpr float kLeaveAfterSkin = 2.0f;
    static constexpr float kBarSeconds = 1.0f;
    static constexpr float kDefaultProgressStep = 0.2f;  // GlobalConfig's own default
    static constexpr const char* kLobbyScene = "Lobby";

    static void describe(silk::Describe<WinScreenSkin>& d);

    void onCreate() override;
    void onStart() override;

    void OpenForRv();
    void GetSkin();
    void ClaimSkin();
    void AddSkinProgress();
    void LoadLobby();
    void BackToLobby();
    silk::Sequence BackToLobbyLater(float timer);
    void ShowNoThanksButton();
    void DisableNoThanksButton();
    void DisableAllButtons();
    void ShowSkinStar(int count);
    void AddSkinProgressUmeng();

private:
    std::optional<Skin> GetCurrentSkinToUnlock() const;
    silk::Sequence ShowNoThanksButton(float timer);
    silk::Sequence ShowSkinProgress(float progressStep, bool isAddProgress);
    // BackToLobbyLater as an operation the scene can bind.
    void backToLobbyLaterOp(float timer);
    // The trial skin, or null with an error naming the operation that needed it.
    const Skin* trialSkin(const char* operation) const;
    void showCount(int watched);

    bool lobbyAsked_ = false;    // LoadLobby ran: an interstitial is showing or done
    bool levelCounted_ = false;  // BackToLobby ran
};

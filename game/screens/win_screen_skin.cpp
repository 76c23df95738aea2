/*
 * Shows the trial skin after a won level, counts rewarded advertisements towards it and leads back
 * to the lobby. onCreate copies the skin out of GlobalConfig into currentSkin, which later
 * operations read through trialSkin(). OpenForRv raises the count until GetSkin selects and saves
 * the skin, while AddSkinProgress drives a separate bar kept in SaveData. Timed steps are
 * coroutines handed to startSequence. The exits meet in BackToLobby, reached directly, after a
 * delay or behind LoadLobby's interstitial, and the flags lobbyAsked_ and levelCounted_ keep
 * overlapping exits from acting twice.
 */
#include "game/screens/win_screen_skin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/core/levels_loader.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/star_rating.h"

SILK_COMPONENT(WinScreenSkin);

// The strings are the names the scene refers to, so renaming one here breaks what is bound to it
// even though the C++ still compiles.
void WinScreenSkin::describe(silk::Describe<WinScreenSkin>& d) {
    d.field("_noThanksButton", &WinScreenSkin::_noThanksButton);
    d.field("_addProgressButton", &WinScreenSkin::_addProgressButton);
    d.field("_getSkinButton", &WinScreenSkin::_getSkinButton);
    d.field("_skin", &WinScreenSkin::_skin);
    d.field("_skinProgressFg", &WinScreenSkin::_skinProgressFg);
    d.field("_progressText", &WinScreenSkin::_progressText);
    d.field("_levelsLoader", &WinScreenSkin::_levelsLoader);
    d.field("_globalConfig", &WinScreenSkin::_globalConfig);
    d.field("_currentSkinNumber", &WinScreenSkin::_currentSkinNumber);
    d.field("_noThanksStop", &WinScreenSkin::_noThanksStop);
    d.field("_progressSkin", &WinScreenSkin::_progressSkin);
    d.field("_skinName", &WinScreenSkin::_skinName);
    d.field("_txtTips", &WinScreenSkin::_txtTips);
    d.field("_skinStar", &WinScreenSkin::_skinStar);
    d.field("_rvButton", &WinScreenSkin::_rvButton);
    d.op("OpenForRv", &WinScreenSkin::OpenForRv);
    d.op("GetSkin", &WinScreenSkin::GetSkin);
    d.op("ClaimSkin", &WinScreenSkin::ClaimSkin);
    d.op("AddSkinProgress", &WinScreenSkin::AddSkinProgress);
    d.op("LoadLobby", &WinScreenSkin::LoadLobby);
    d.op("BackToLobby", &WinScreenSkin::BackToLobby);
    // Bound to the void wrapper, since BackToLobbyLater itself only returns a Sequence that still
    // has to be started.
    d.op("BackToLobbyLater", &WinScreenSkin::backToLobbyLaterOp);
    // The cast picks the overload without arguments; the one taking a timer is a coroutine.
    d.op("ShowNoThanksButton", static_cast<void (WinScreenSkin::*)()>(&WinScreenSkin::ShowNoThanksButton));
    d.op("DisableNoThanksButton", &WinScreenSkin::DisableNoThanksButton);
    d.op("DisableAllButtons", &WinScreenSkin::DisableAllButtons);
    d.op("ShowSkinStar", &WinScreenSkin::ShowSkinStar);
    d.op("AddSkinProgressUmeng", &WinScreenSkin::AddSkinProgressUmeng);
}

namespace {

// An unset reference is passed over, so a scene may leave out buttons it does not use.
void setActive(const silk::Ref<silk::GameObject>& ref, bool on) {
    if (silk::GameObject* g = ref.get()) g->setActive(on);
}

// A save slot of the per-skin progress, or null (logged) outside the saved array.
float* progressSlot(int slot, const silk::GameObject& screen) {
    if (slot >= 0 && slot < static_cast<int>(SaveData::globalSkinsProgress.size()))
        return &SaveData::globalSkinsProgress[slot];
    silk::log::error(screen.path(), ": WinScreenSkin: skin slot ", slot, " is outside the saved ",
                     SaveData::globalSkinsProgress.size(), " slot(s)");
    return nullptr;
}

}  // namespace

// Returns a copy of the first match, so currentSkin does not depend on the config's list
// afterwards. A missing config and an unknown number both give nullopt, which onCreate treats as
// having no trial skin.
std::optional<Skin> WinScreenSkin::GetCurrentSkinToUnlock() const {
    const GlobalConfig* global = _globalConfig.get();
    if (!global) return std::nullopt;
    for (const Skin& s : global->skins)
        if (s.numberInCollection == global->currentSkinNumber) return s;
    return std::nullopt;
}

// The pointer leads into currentSkin itself, so it holds only while this component lives and
// currentSkin is not assigned again; onCreate is where it is set.
const Skin* WinScreenSkin::trialSkin(const char* operation) const {
    if (currentSkin) return &*currentSkin;
    silk::log::error(gameObject().path(), ": WinScreenSkin.", operation, " without a trial skin; ignored");
    return nullptr;
}

// Writes for example "2/3"; without a trial skin the requirement reads 0.
void WinScreenSkin::showCount(int watched) {
    if (silk::ui::Text* label = _progressSkin.get())
        label->setText(std::to_string(watched) + "/" + std::to_string(currentSkin ? currentSkin->rvCountToUnlock : 0));
}

void WinScreenSkin::onCreate() {
    _globalConfig = world().findObjectOfType<GlobalConfig>();
    if (!_globalConfig) silk::log::error(gameObject().path(), ": WinScreenSkin finds no GlobalConfig in the scene");
    currentSkin = GetCurrentSkinToUnlock();
    GlobalConfig* global = _globalConfig.get();

    if (currentSkin && global) {
        const Skin& s = *currentSkin;
        if (silk::ui::Image* picture = _skin.get()) picture->setSprite(s.skinSprite);
        if (silk::ui::Text* name = _skinName.get()) name->setText(s.name);
        ShowSkinStar(s.starLevel);
        showCount(global->currentSkinRvCount);
        // The count can be full on arrival: with a requirement of 1, the advertisement counted
        // when the skin was chosen is enough, and the skin is taken without another one here.
        if (global->currentSkinRvCount == s.rvCountToUnlock) GetSkin();
        else startSequence(ShowNoThanksButton(kNoThanksDelay), "ShowNoThanksButton");
        return;
    }

    // Nothing to show: straight on to the lobby, with an interstitial unless an advertisement was
    // just watched for the fixed coin reward.
    if (global && global->isWatcheRv) {
        // Cleared on use, so one watched advertisement spares the player one interstitial and not
        // those of later wins.
        global->isWatcheRv = false;
        BackToLobby();
    } else {
        LoadLobby();
    }
    gameObject().setActive(false);
}

// Hides the no-thanks button directly and not through DisableNoThanksButton, which would raise
// _noThanksStop and cancel the delayed appearance that onCreate asked for.
void WinScreenSkin::onStart() {
    setActive(_addProgressButton, false);
    setActive(_getSkinButton, false);
    setActive(_noThanksButton, false);
}

// With a requirement of 3 and a count of 1, the first call shows 2/3 and returns; the second shows
// 3/3, fills the save slot and goes on to GetSkin.
void WinScreenSkin::OpenForRv() {
    const Skin* s = trialSkin("OpenForRv");
    GlobalConfig* global = _globalConfig.get();
    if (!s || !global) return;
    ++global->currentSkinRvCount;
    if (global->currentSkinRvCount < s->rvCountToUnlock) {
        showCount(global->currentSkinRvCount);
        return;
    }
    // The count stands full while the screen says the skin is taken.
    showCount(global->currentSkinRvCount);
    VemroAnalysis::Send("WinScreenSkin", AnalyticsCatalogue::ads_buy_skin_in_game_complete, AnalyticsCatalogue::skinId(s->numberInCollection));
    if (float* slot = progressSlot(s->numberInSaveData, gameObject())) *slot = 10;
    silk::log::info(AnalyticsCatalogue::getSkin(s->numberInSaveData));
    GetSkin();
}

void WinScreenSkin::GetSkin() {
    const Skin* s = trialSkin("GetSkin");
    if (!s) return;
    setActive(_rvButton, false);
    setActive(_noThanksButton, false);
    if (silk::ui::Text* tips = _txtTips.get()) tips->gameObject().setActive(true);
    SaveData::globalLastSkinNumber = s->numberInCollection;
    if (GlobalConfig* global = _globalConfig.get()) global->ChangeMaterial(s->numberInCollection);
    // Comes after the slot from OpenForRv and the selected number are written, so that both are in
    // SaveData when it is saved.
    SaveSystem::Save();
    startSequence(BackToLobbyLater(kLeaveAfterSkin), "BackToLobbyLater");
}

// Bar mode's way to take the skin. It writes the slot of _currentSkinNumber, the one the bar
// fills, where OpenForRv uses the skin's own numberInSaveData. Leaving is left to the caller.
void WinScreenSkin::ClaimSkin() {
    const Skin* s = trialSkin("ClaimSkin");
    if (!s) return;
    silk::log::info(AnalyticsCatalogue::getSkin(s->numberInCollection));
    VemroAnalysis::Send("WinScreenSkin", AnalyticsCatalogue::get_skin, AnalyticsCatalogue::skinName(s->name));
    if (float* slot = progressSlot(_currentSkinNumber, gameObject())) *slot = 10;
    SaveData::globalLastSkinNumber = s->numberInCollection;
}

void WinScreenSkin::AddSkinProgress() {
    const GlobalConfig* global = _globalConfig.get();
    const float step = global ? global->skinProgressForRv : kDefaultProgressStep;
    startSequence(ShowSkinProgress(step, true), "ShowSkinProgress");
}

void WinScreenSkin::LoadLobby() {
    if (lobbyAsked_) return;
    // Set before the interstitial is requested, so a second tap while it is up does not ask for
    // another.
    lobbyAsked_ = true;
    VemroAdManager* ads = VemroAdManager::Instance.get();
    if (!ads) {
        silk::log::error(gameObject().path(), ": WinScreenSkin finds no VemroAdManager; to the lobby without an interstitial");
        BackToLobby();
        return;
    }
    // The interstitial may close after this screen was switched off; the component is still there.
    ads->ShowInterstitial([self = silk::Ref<WinScreenSkin>(this)] {
        if (WinScreenSkin* screen = self.get()) screen->BackToLobby();
    });
}

void WinScreenSkin::BackToLobby() {
    if (levelCounted_) return;
    LevelsLoader* loader = _levelsLoader.get();
    if (!loader) {
        silk::log::error(gameObject().path(), ": WinScreenSkin has no LevelsLoader; the lobby cannot be loaded");
        return;
    }
    // Set only once a loader is found, so a call that failed for want of one does not block a
    // later try.
    levelCounted_ = true;
    // The level is counted before the lobby is requested, so the lobby is loaded with the win
    // already recorded.
    loader->LevelComplete();
    loader->LoadScene(kLobbyScene);
}

silk::Sequence WinScreenSkin::BackToLobbyLater(float timer) {
    co_await silk::Seconds(timer);
    BackToLobby();
}

void WinScreenSkin::backToLobbyLaterOp(float timer) { startSequence(BackToLobbyLater(timer), "BackToLobbyLater"); }

// A timer of 0 skips the wait. This also lifts an earlier DisableNoThanksButton.
void WinScreenSkin::ShowNoThanksButton() { startSequence(ShowNoThanksButton(0), "ShowNoThanksButton"); }

// The stop flag is cleared first and tested after the wait, so DisableNoThanksButton called one
// second into a two-second delay keeps the button hidden.
silk::Sequence WinScreenSkin::ShowNoThanksButton(float timer) {
    _noThanksStop = false;
    if (timer > 0) co_await silk::Seconds(timer);
    if (!_noThanksStop) setActive(_noThanksButton, true);
}

void WinScreenSkin::DisableNoThanksButton() {
    _noThanksStop = true;
    setActive(_noThanksButton, false);
}

// Ends with DisableNoThanksButton so that a delayed appearance still pending is cancelled too.
// _rvButton is not touched.
void WinScreenSkin::DisableAllButtons() {
    setActive(_addProgressButton, false);
    setActive(_getSkinButton, false);
    DisableNoThanksButton();
}

void WinScreenSkin::ShowSkinStar(int count) { star_rating::show(_skinStar.get(), count); }

void WinScreenSkin::AddSkinProgressUmeng() {
    VemroAnalysis::Send("WinScreenSkin", AnalyticsCatalogue::add_skin_progress);
}

// Adds the step to the slot, animates the bar, then decides how the screen goes on. From 0.4 with
// a step of 0.2 the slot becomes 0.6, the image's fill runs from 0.6 down to 0.4 and the label
// climbs from 40% to 60%. The new value is stored before the animation, so it does not depend on
// the bar finishing.
silk::Sequence WinScreenSkin::ShowSkinProgress(float progressStep, bool isAddProgress) {
    float* slot = progressSlot(_currentSkinNumber, gameObject());
    if (!slot) co_return;
    const float p0 = *slot;
    const float p1 = std::clamp(p0 + progressStep, 0.0f, 1.0f);
    *slot = p1;

    if (silk::ui::Image* bar = _skinProgressFg.get()) {
        silk::Ref<silk::ui::Image> barRef(bar);
        silk::Ref<silk::ui::Text> label = _progressText;
        // The image shows the part still missing, hence the 1 - p values. The references are
        // looked up at every step because the tween may outlast the objects.
        silk::tweens::value(1 - p0, 1 - p1, kBarSeconds, [barRef, label](float fill) {
            silk::ui::Image* image = barRef.get();
            if (!image) return;
            image->setFillAmount(fill);
            // Rounded to the nearest whole, so a fill of 0.4001 still reads 60% where plain
            // truncation would give 59%.
            const int percent = static_cast<int>(std::lround((1 - image->fillAmount()) * 100));
            if (silk::ui::Text* text = label.get()) text->setText(std::to_string(percent) + "%");
        }).target(bar->gameObject());
    }
    // As long as the tween, so buttons and the way out wait for the bar to finish.
    co_await silk::Seconds(kBarSeconds);

    // The clamp above caps p1 at exactly 1, so overshooting steps, such as 0.9 plus 0.2, also
    // count as full.
    if (p1 >= 1) {
        const Skin* s = trialSkin("AddSkinProgress");
        if (!s) {
            LoadLobby();
            co_return;
        }
        silk::log::info(AnalyticsCatalogue::openSkin(s->numberInCollection));
        // A skin not claimed for advertisements is taken at once; otherwise the get-skin button is
        // offered, with no-thanks following after its delay.
        if (!s->claimForRv) {
            ClaimSkin();
            LoadLobby();
        } else {
            setActive(_getSkinButton, true);
            startSequence(ShowNoThanksButton(kNoThanksDelay), "ShowNoThanksButton");
        }
        co_return;
    }
    // AddSkinProgress passes true, so a bar still short of full leads straight out through
    // LoadLobby.
    if (isAddProgress) {
        LoadLobby();
    } else {
        setActive(_addProgressButton, true);
        startSequence(ShowNoThanksButton(kNoThanksDelay), "ShowNoThanksButton");
    }
}

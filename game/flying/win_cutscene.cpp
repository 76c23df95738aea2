#include "game/flying/win_cutscene.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/core/save/dotnet_time.h"

#include "game/core/save/save_data.h"
#include "game/flying/character_flying.h"
#include "game/flying/villain_flying_hoverboard.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/keys_count_panel.h"

SILK_COMPONENT(WinCutscene);

namespace {

void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

long wholeDaysSinceFirstLaunch() {
    constexpr std::int64_t kTicksPerDay = dotnet::kTicksPerSecond * 86400;
    const std::int64_t elapsed = dotnet::dateTimeTicks(dotnet::dateTimeNowLocal()) - dotnet::dateTimeTicks(SaveData::globalFirstLaunchDate);
    return static_cast<long>(elapsed / kTicksPerDay);  // integer division truncates towards zero
}

void setTimeScale(float scale) {
    silk::Time::setTimeScale(scale);
    silk::Time::setFixedDeltaTime(scale * WinCutscene::kFixedStep);
}

}  // namespace

void WinCutscene::describe(silk::Describe<WinCutscene>& d) {
    d.field("_character", &WinCutscene::_character);
    d.field("_characterAnimator", &WinCutscene::_characterAnimator);
    d.field("_characterView", &WinCutscene::_characterView);
    d.field("_characterRigidbody", &WinCutscene::_characterRigidbody);
    d.field("_raycastLayerMask", &WinCutscene::_raycastLayerMask);
    d.field("_playScreen", &WinCutscene::_playScreen);
    d.field("_confetti", &WinCutscene::_confetti);
    d.field("_winScreen", &WinCutscene::_winScreen);
    d.field("_villain", &WinCutscene::_villain);
    d.field("_villainAnimator", &WinCutscene::_villainAnimator);
    d.op("Win", &WinCutscene::Win);
}

void WinCutscene::onCreate() {
    const std::string who = gameObject().path() + ": WinCutscene";
    _villain = world().findObjectOfType<VillainFlyingHoverboard>();
    if (VillainFlyingHoverboard* villain = _villain.get()) _villainAnimator = villain->gameObject().getComponentInChildren<silk::Animator>(true);
    else silk::log::error(who, " finds no villain; the kick will have nobody to hit");
    if (!_character) silk::log::error(who, "._character is not set");
    if (!_winScreen) silk::log::error(who, "._winScreen is not set; a win shows nothing");
}

void WinCutscene::onStart() {
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelStarted(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelStart(level);
}

void WinCutscene::Win() { startSequence(winSequence(), "Win"); }

silk::Sequence WinCutscene::winSequence() {
    kick();
    co_await silk::Seconds(kBeforeKnock);
    knockVillain();
    co_await silk::Seconds(kAfterKnock);
    letBothFall();
    co_await silk::Seconds(kFallWait);
    report();
    co_await silk::Seconds(kConfettiWait);
    co_await silk::Seconds(kLastWait);
    showNextScreen();
}

void WinCutscene::kick() {
    show(_playScreen, false);
    if (VillainFlyingHoverboard* villain = _villain.get()) villain->setEnabled(false);
    if (CharacterFlying* hero = _character.get()) hero->setEnabled(false);
    if (silk::Rigidbody* body = _characterRigidbody.get()) body->setKinematic(true);

    if (silk::Animator* animator = _characterAnimator.get()) animator->setTrigger("kick");
    if (silk::GameObject* view = _characterView.get())
        silk::tweens::rotate(view->transform(), silk::Vector3{0, kKickTurnYaw, 0}, kKickTurnSeconds);
    setTimeScale(kSlowTimeScale);
    if (CharacterFlying* hero = _character.get(); hero && _villain)
        silk::tweens::move(hero->transform(), _villain->transform().position(), kReachVillainSeconds);
}

void WinCutscene::knockVillain() {
    VillainFlyingHoverboard* villain = _villain.get();
    if (!villain) return;
    villain->DropHoverboard();
    if (silk::Animator* animator = _villainAnimator.get()) animator->setTrigger("die");
    silk::tweens::moveZ(villain->transform(), transform().position().z + kKnockDistance, kKnockSeconds);
    if (silk::ParticleSystem* fx = villain->gameObject().getComponentInChildren<silk::ParticleSystem>(true)) fx->play();
}

void WinCutscene::letBothFall() {
    if (silk::GameObject* view = _characterView.get())
        silk::tweens::rotate(view->transform(), silk::Vector3{0, 0, 0}, kTurnBackSeconds);
    setTimeScale(1);

    if (VillainFlyingHoverboard* villain = _villain.get()) {
        const silk::Vector3 from = villain->transform().position();
        silk::RayHit hit;
        if (silk::Physics::raycast(from, silk::Vector3::down(), kGroundRayLength, _raycastLayerMask, hit)) {
            silk::tweens::moveY(villain->transform(), hit.point.y - kBelowGround, hit.distance * kFallSecondsPerUnit);
            if (silk::Animator* animator = _villainAnimator.get()) animator->transform().setLocalRotation(silk::Quaternion::identity());
        }
    }

    if (CharacterFlying* hero = _character.get()) {
        hero->setEnabled(true);
        hero->StopFlying(CharacterStates::Falling);
    }
    if (silk::Rigidbody* body = _characterRigidbody.get()) body->setKinematic(false);
}

void WinCutscene::report() {
    show(_confetti, true);
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelCompleted(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelComplete(level);
    silk::log::info(AnalyticsCatalogue::levelCompleteDay(level, wholeDaysSinceFirstLaunch()));
}

void WinCutscene::showNextScreen() {
    silk::GameObject* winScreen = _winScreen.get();
    if (!winScreen) return;
    const auto* references = winScreen->getComponent<ChestsScreenReferences>();
    if (!references) {
        silk::log::error(gameObject().path(), ": the win screen has no ChestsScreenReferences; showing the win screen");
    } else if (const KeysCountPanel* panel = references->keysCountPanel.get(); panel && panel->keysCount > kKeysBeforeChests) {
        if (silk::GameObject* chests = references->chestsScreen.get()) {
            chests->setActive(true);
            return;
        }
        silk::log::error(gameObject().path(), ": keys wait for the chests but the chests screen is not set; showing the win screen");
    }
    winScreen->setActive(true);
}

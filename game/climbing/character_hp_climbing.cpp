/*
 * Runs the hero's hit points and the climb's countdown, and carries out death and retry.
 * Projectile hits reach TakeDamage and the clock runs in onFrame; either one ends in Die when it
 * is used up. Die stops the climb, records where the hero and the drones were and shows the lose
 * screen; Retry uses that record to put them back, so it needs a Die before it. On the roof Retry
 * hands over to WinCutSceneClimbing instead, and both ways restart the clock.
 */
#include "game/climbing/character_hp_climbing.h"

#include <charconv>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/climbing/camera_climbing.h"
#include "game/climbing/character_climbing.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/enemies_container_movement.h"
#include "game/climbing/enemy_climbing.h"
#include "game/climbing/win_cut_scene_climbing.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"

SILK_COMPONENT(CharacterHpClimbing);

namespace {

// An empty reference is skipped, so Die and Retry still run to the end when a scene leaves a
// screen unset.
void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

template <class T> void enable(const silk::Ref<T>& component, bool on) {
    if (T* c = component.get()) c->setEnabled(on);
}

}  // namespace

void CharacterHpClimbing::describe(silk::Describe<CharacterHpClimbing>& d) {
    d.base<LevelRetry>();
    d.field("_hpSlider", &CharacterHpClimbing::_hpSlider);
    d.field("_characterClimbing", &CharacterHpClimbing::_characterClimbing);
    d.field("_cameraClimbing", &CharacterHpClimbing::_cameraClimbing);
    d.field("_playScreen", &CharacterHpClimbing::_playScreen);
    d.field("_loseScreen", &CharacterHpClimbing::_loseScreen);
    d.field("_hp", &CharacterHpClimbing::_hp);
    d.field("_config", &CharacterHpClimbing::_config);
    d.field("_diePosition", &CharacterHpClimbing::_diePosition);
    d.field("_dieRotation", &CharacterHpClimbing::_dieRotation);
    d.field("_dieEnemiesPositions", &CharacterHpClimbing::_dieEnemiesPositions);
    d.field("_countDown", &CharacterHpClimbing::_countDown);
    d.field("_isGameStart", &CharacterHpClimbing::_isGameStart);
    d.field("_second", &CharacterHpClimbing::_second);
    d.field("_globalConfig", &CharacterHpClimbing::_globalConfig);
    d.field("onDamaged", &CharacterHpClimbing::onDamaged);
    d.op("TakeDamage", &CharacterHpClimbing::TakeDamage);
    d.op("SetGameStart", &CharacterHpClimbing::SetGameStart);
}

void CharacterHpClimbing::onCreate() {
    const std::string who = gameObject().path() + ": CharacterHpClimbing";
    _config = world().findObjectOfType<ConfigClimbing>(true);
    _globalConfig = world().findObjectOfType<GlobalConfig>(true);
    if (!_config) silk::log::error(who, " finds no ConfigClimbing; the hero has no hit points");
    if (!_characterClimbing) silk::log::error(who, "._characterClimbing is not set");
    if (!_loseScreen) silk::log::error(who, "._loseScreen is not set; a death shows nothing");
    if (!_countDown) silk::log::error(who, "._countDown is not set; the seconds are not shown");
}

void CharacterHpClimbing::onStart() {
    fillHealth();
    paintCountDown(silk::Color::white());
}

void CharacterHpClimbing::fillHealth() {
    // Each hit takes one point, so a characterHp of 3 gives 6 points and the sixth hit kills.
    // Without a config the hero has 0 points and TakeDamage ignores every hit.
    _hp = _config ? 2 * _config->characterHp : 0;
    if (silk::ui::Slider* bar = _hpSlider.get()) {
        bar->setRange(bar->minValue(), static_cast<float>(_hp));
        bar->setValue(static_cast<float>(_hp));
    }
}

void CharacterHpClimbing::showSeconds(int seconds) {
    silk::ui::Text* label = _countDown.get();
    if (!label) return;
    char digits[16];
    // to_chars writes no terminating zero, so the length comes from end. Sixteen characters hold
    // any 32-bit int, sign included.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, seconds);
    label->setText(std::string_view(digits, ec == std::errc() ? end - digits : 0));
}

void CharacterHpClimbing::paintCountDown(silk::Color color) {
    if (silk::ui::Text* label = _countDown.get()) label->setColor(color);
}

void CharacterHpClimbing::onFrame() {
    if (!_isGameStart) return;
    // Tested before the subtraction, so a clock that runs out is acted on in the next frame. Die
    // clears _isGameStart, which keeps this branch from running again.
    if (_second <= 0) {
        paintCountDown(silk::Color::red());
        showSeconds(0);
        _second = 0;
        Die();
        return;
    }
    _second -= silk::Time::deltaTime();
    // From a minute up the label is painted white; below that its colour changes only under
    // kHurrySeconds.
    if (_second / 60 < 1) {
        // Only ever turns red here; a retry makes it white again.
        if (_second < kHurrySeconds) paintCountDown(silk::Color::red());
    } else {
        paintCountDown(silk::Color::white());
    }
    showSeconds(static_cast<int>(_second) % 60);
}

void CharacterHpClimbing::onTriggerEnter(silk::Collider& other) {
    if (other.gameObject().compareTag("Projectile")) TakeDamage();
}

void CharacterHpClimbing::TakeDamage() {
    if (_hp <= 0) return;
    --_hp;
    if (silk::ui::Slider* bar = _hpSlider.get()) bar->setValue(static_cast<float>(_hp));
    // Listeners run after _hp and the bar are lowered and before Die, so they also hear the fatal
    // hit.
    onDamaged.invoke();
    if (_hp == 0) Die();
}

// Starts only the countdown; the hero's movement waits for GlobalConfig's own flag.
void CharacterHpClimbing::SetGameStart() { _isGameStart = true; }

void CharacterHpClimbing::Die() {
    _isGameStart = false;
    CharacterClimbing* hero = _characterClimbing.get();
    if (hero) {
        if (silk::Animator* animator = hero->_animator.get()) {
            animator->setTrigger("fall");
            animator->setFlag("isFalling", true);
        }
    }
    silk::Transform& self = transform();
    // Taken before gravity is switched on, so a retry starts from the spot where he died and not
    // from where he fell to.
    _diePosition = self.position();
    _dieRotation = self.eulerAngles();

    // Retry matches positions to drones by index, so the list is emptied first and both lookups
    // must return the drones in the same order.
    _dieEnemiesPositions.clear();
    for (EnemyClimbing* drone : world().findObjectsOfType<EnemyClimbing>()) {
        drone->setEnabled(false);
        _dieEnemiesPositions.push_back(drone->transform().position());
    }
    if (EnemiesContainerMovement* group = world().findObjectOfType<EnemiesContainerMovement>()) group->setEnabled(false);

    // Stops CharacterClimbing from writing the velocity in each physics step, which would cancel
    // the fall.
    if (hero) hero->setEnabled(false);
    enable(_cameraClimbing, false);
    // He lets go: gravity takes him, and nothing can hit him on the way down.
    if (silk::Rigidbody* body = getComponent<silk::Rigidbody>()) body->setUseGravity(true);
    if (silk::Collider* collider = getComponent<silk::Collider>()) collider->setEnabled(false);

    show(_playScreen, false);
    show(_loseScreen, true);

    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelFailed(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelFail(level);
}

void CharacterHpClimbing::Retry() {
    CharacterClimbing* hero = _characterClimbing.get();
    // On the roof the hit points, the recorded position and the drones are left alone here;
    // ReviveCharacter takes over.
    if (hero && hero->isDeadOnTheRoof) {
        show(_loseScreen, false);
        if (WinCutSceneClimbing* roof = world().findObjectOfType<WinCutSceneClimbing>()) roof->ReviveCharacter();
        else silk::log::error(gameObject().path(), ": CharacterHpClimbing.Retry finds no WinCutSceneClimbing to revive the hero on the roof");
    } else {
        if (hero)
            if (silk::Animator* animator = hero->_animator.get()) animator->setFlag("isFalling", false);
        fillHealth();

        silk::Transform& self = transform();
        // Undoes the fall: gravity goes off and the speed gathered on the way down is cleared, so
        // he does not carry it away from the restored spot.
        if (silk::Rigidbody* body = getComponent<silk::Rigidbody>()) {
            body->setUseGravity(false);
            body->setVelocity({});
        }
        if (silk::Collider* collider = getComponent<silk::Collider>()) collider->setEnabled(true);
        self.setPositionAndRotation(_diePosition, silk::Quaternion::euler(_dieRotation));

        if (EnemiesContainerMovement* group = world().findObjectOfType<EnemiesContainerMovement>()) group->setEnabled(true);
        const std::vector<EnemyClimbing*> drones = world().findObjectsOfType<EnemyClimbing>();
        for (size_t i = 0; i < drones.size(); ++i) {
            EnemyClimbing* drone = drones[i];
            drone->setEnabled(true);
            // A drone beyond the recorded list is still switched on and activated, but is not
            // moved.
            if (i < _dieEnemiesPositions.size()) drone->transform().setPosition(_dieEnemiesPositions[i]);
            drone->Activate();
        }

        if (hero) hero->setEnabled(true);
        enable(_cameraClimbing, true);
        show(_playScreen, true);
        show(_loseScreen, false);
    }
    // Reached from both branches: the player gets the full time again, and _isGameStart, which Die
    // cleared, has to be set for the clock to run.
    _second = kClimbSeconds;
    showSeconds(static_cast<int>(_second));
    paintCountDown(silk::Color::white());
    _isGameStart = true;
}

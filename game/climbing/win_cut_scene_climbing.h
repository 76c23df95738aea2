#pragma once
// The end of a climbing level, on the trigger near the top of the building. When the hero reaches it
// the controls go, he jumps onto the roof and the drone group flies round in front of him; then he has
// timeToKillEnemy seconds to fire four webs, one tap each, from alternate hands. Four webs bring the
// group down: confetti, the level reported complete, the win screen (or the chests screen when three
// keys wait). Running out of time lets the last drone fire its rockets at him: the level is reported
// failed and the lose screen opens, whose retry comes back here (ReviveCharacter) with a full timer and
// the webs already fired still counted.
//
// It also reports the start of every climbing level.

#include <vector>

#include "engine/core/describe.h"
#include "engine/data/asset.h"

namespace silk {
class Animator;
namespace ui {
class Image;
}
}  // namespace silk

class CameraClimbing;
class CharacterClimbing;
class CharacterHpClimbing;
class ConfigClimbing;
class EnemiesContainerMovement;
class EnemyClimbing;

class WinCutSceneClimbing : public silk::Component {
public:
    static constexpr int kWebsToWin = 4;
    static constexpr float kWebSpeed = 20.0f;
    static constexpr float kAimLayerWeight = 0.8f;

    silk::Ref<EnemiesContainerMovement> _enemiesContainerMovement;
    silk::Ref<silk::GameObject> _crosshair;
    std::vector<silk::Ref<EnemyClimbing>> _enemiesClimbing;
    silk::Ref<silk::GameObject> _characterCanvas;
    silk::Ref<silk::GameObject> _joystickCanvas;
    silk::Ref<CharacterClimbing> _characterClimbing;
    silk::Ref<CharacterHpClimbing> _characterHpClimbing;
    silk::Ref<silk::GameObject> _playScreen;
    silk::Ref<silk::Animator> _characterAnimator;
    silk::Ref<CameraClimbing> _cameraClimbing;
    silk::Ref<silk::GameObject> _characterLeftHand;
    silk::Ref<silk::GameObject> _characterRightHand;
    silk::Ref<silk::GameObject> _confetti;
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<silk::GameObject> _loseScreen;
    silk::Ref<silk::GameObject> _tipScreen;
    silk::Ref<silk::ui::Image> _timerImage;
    silk::Ref<silk::GameObject> _jumpPosition;
    silk::Ref<silk::GameObject> _landingPosition;
    silk::Ref<silk::GameObject> _cameraPosition;
    silk::Ref<silk::GameObject> _enemyPosition;
    silk::TemplateRef _webPrefab;
    bool _isHandled = false;
    bool _canShoot = false;
    int _shootHandIndex = 0;
    int _totalShots = 0;
    bool _isWon = false;
    silk::Vector3 _startEnemyPos{};
    silk::Ref<EnemyClimbing> _currentEnemy;
    silk::Ref<ConfigClimbing> _config;
    float _timer = 0;

    static void describe(silk::Describe<WinCutSceneClimbing>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(silk::Collider& other) override;

    // From the hero's retry after a death on the roof.
    void ReviveCharacter();

private:
    silk::Sequence PlayCutScene();
    silk::Sequence ShootWeb(silk::Ref<silk::GameObject> hand);
    silk::Sequence Win();
    silk::Sequence ShootToCharacter();

    void takeControlAway();
    void setAimWeight(float weight);
    void trigger(const char* name);
    float timeToKill() const;
};

#pragma once
// The climbing hero's hit points and the 20-second countdown. Each "Projectile" that touches him
// takes one point; when the points or the seconds run out he lets go and falls, the drones stop where
// they are and the lose screen opens. Its retry puts him back where he fell, full of health, with a
// fresh countdown, and sets the drones going again from where they stood. After a fall from the roof
// fight the retry hands over to the roof instead.

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/screens/level_retry.h"

namespace silk {
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace silk

class CameraClimbing;
class CharacterClimbing;
class ConfigClimbing;
class GlobalConfig;

class CharacterHpClimbing : public LevelRetry {
public:
    // Before any other level kind's retry: a climbing scene is resumed from here.
    static constexpr int kRetryPriority = 0;
    static constexpr float kClimbSeconds = 20.0f;
    // Below this many seconds the countdown shows red.
    static constexpr float kHurrySeconds = 6.0f;

    silk::Ref<silk::ui::Slider> _hpSlider;
    silk::Ref<CharacterClimbing> _characterClimbing;
    silk::Ref<CameraClimbing> _cameraClimbing;
    silk::Ref<silk::GameObject> _playScreen;
    silk::Ref<silk::GameObject> _loseScreen;
    int _hp = 0;
    silk::Ref<ConfigClimbing> _config;
    silk::Vector3 _diePosition{};
    silk::Vector3 _dieRotation{};
    std::vector<silk::Vector3> _dieEnemiesPositions;
    silk::Ref<silk::ui::Text> _countDown;
    bool _isGameStart = false;
    float _second = kClimbSeconds;
    silk::Ref<GlobalConfig> _globalConfig;
    // A hit took a point (for its sound).
    silk::Event<> onDamaged;

    static void describe(silk::Describe<CharacterHpClimbing>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(silk::Collider& other) override;

    void TakeDamage();
    // Bound in the scene to the control that starts the climb.
    void SetGameStart();
    // From the lose screen.
    int retryPriority() const override { return kRetryPriority; }
    void Retry() override;

private:
    void Die();
    void fillHealth();
    void showSeconds(int seconds);
    void paintCountDown(silk::Color color);
};

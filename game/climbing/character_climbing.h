#pragma once
// The climbing hero's movement: in every physics step the joystick's deflection becomes his velocity
// in the plane of the wall, and he rolls towards the way he climbs, head first. He keeps no momentum:
// letting go of the stick stops him. Movement waits for GlobalConfig.isGameStart; the animator's
// "speed" follows the stick either way.
//
// Also the hero's model switch: each Enable operation picks that model's animator and hands it, with
// the model's hands, to the roof fight (WinCutSceneClimbing), which fires the webs from them.

#include "engine/core/describe.h"
#include "game/core/hero_model_switch.h"

namespace silk {
class Animator;
class Rigidbody;
namespace ui {
class Joystick;
}
}  // namespace silk

class ConfigClimbing;
class GlobalConfig;

class CharacterClimbing : public HeroModelSwitch {
public:
    static constexpr int kModelSwitchRank = 20;
    // Deflections this short move the hero but do not turn him.
    static constexpr float kTurnDeadZone = 0.01f;
    // Turn rate, as a fraction of the remaining turn per second of physics time.
    static constexpr float kTurnRate = 20.0f;

    silk::Ref<silk::Rigidbody> _rigidbody;
    silk::Ref<silk::ui::Joystick> _joystick;
    silk::Ref<silk::Animator> _animator;
    silk::Ref<silk::Animator> _spiderManAnimator;
    silk::Ref<silk::GameObject> _spiderManLeftHand;
    silk::Ref<silk::GameObject> _spiderManRightHand;
    silk::Ref<silk::Animator> _spiderPigAnimator;
    silk::Ref<silk::GameObject> _spiderPigLeftHand;
    silk::Ref<silk::GameObject> _spiderPigRightHand;
    silk::Ref<silk::Animator> _huggyWuggyAnimator;
    silk::Ref<silk::GameObject> _huggyWuggyLeftHand;
    silk::Ref<silk::GameObject> _huggyWuggyRightHand;
    bool isDeadOnTheRoof = false;
    silk::Ref<ConfigClimbing> _config;
    silk::Ref<GlobalConfig> _global;

    static void describe(silk::Describe<CharacterClimbing>& d);

    void onCreate() override;
    void onFixedStep() override;

    int modelSwitchRank() const override { return kModelSwitchRank; }
    void EnableSpiderMan() override;
    void EnableSpiderPig() override;
    void EnableHuggyWuggy() override;

private:
    void use(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& leftHand,
             const silk::Ref<silk::GameObject>& rightHand);
};

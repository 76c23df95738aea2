#pragma once
// The hero's combat in a web-fighting level: taps become webs. A web has two ends: the first tap on a
// target launches the first end with its rope, the second tap the second end; when both have stuck,
// the web ties what they hit together (or an elemental web kills what it hit). The next tap lets go of
// the finished web and starts a new one. A tap on a boss shoots a single catching web instead. A
// first end stuck on a prop holds the prop; the next tap pulls it in and throws it at that point.
// When an armed enemy fires, the hero drops everything and the next tap jumps over the bullet.
//
// Each web rides on a web controller, a copy of _webControllPrefab held in the right hand; a web let
// go of stays in the scene and keeps holding what it tied. Disabling the component makes the hero
// ignore taps (between points, after the level ends).

#include "engine/data/asset.h"
#include "engine/physics/physics_layers.h"
#include "game/core/hero_model_switch.h"
#include "game/webfighting/webs/web_element.h"

namespace silk {
class Animator;
struct RayHit;
}

class ConfigWebFighting;
class EnemiesTipsManager;
class WebShooter;

class CharacterShootingWebFighting : public HeroModelSwitch {
public:
    silk::Ref<silk::GameObject> webControll;
    silk::Ref<silk::Animator> _animator;
    silk::TemplateRef _webControllPrefab;
    silk::Ref<silk::GameObject> _rightHand;
    silk::TemplateRef _webPrefab;
    silk::Ref<silk::GameObject> _propsThrowPosition;
    silk::Layers _webShootLayerMask;
    silk::Ref<WebShooter> webShooter;
    int shotCount = 0;
    bool _isPullingProp = false;
    bool _isDead = false;
    bool canShoot = true;
    silk::Ref<ConfigWebFighting> _config;
    silk::Ref<EnemiesTipsManager> _enemiesTipsManager;
    silk::Ref<silk::GameObject> _spiderSense;
    bool isEvadedBullet = false;
    bool isEvading = false;
    bool evadeFailed = false;
    bool isJumping = false;
    WebElement currentWebElement;
    silk::Ref<silk::Animator> _spiderManAnimator;
    silk::Ref<silk::GameObject> _spiderManRightHand;
    silk::Ref<silk::GameObject> _spiderManPropsThrowPosition;
    silk::Ref<silk::Animator> _spiderPigAnimator;
    silk::Ref<silk::GameObject> _spiderPigRightHand;
    silk::Ref<silk::GameObject> _spiderPigPropsThrowPosition;
    silk::Ref<silk::Animator> _huggyWuggyAnimator;
    silk::Ref<silk::GameObject> _huggyWuggyRightHand;
    silk::Ref<silk::GameObject> _huggyWuggyPropsThrowPosition;

    // Behind the flying and climbing heroes: those drive the hero through a whole level.
    static constexpr int kModelSwitchRank = 30;
    // The pull's tap may aim much further than a shot.
    static constexpr float kPullRayLength = 1000.0f;
    // The jump over a bullet.
    static constexpr float kEvadeHeight = 5.0f;

    static void describe(silk::Describe<CharacterShootingWebFighting>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Lets go of the controller in hand (it stays in the scene) and takes a fresh one.
    void SetWebShooter();
    // Throws the controller in hand away and starts afresh with an empty web.
    void ResetWebShooter();
    void PullProp(silk::GameObject* prop);
    void StartEvading();
    void Evade();
    void SetNewWebColor();
    void Die();
    void Revive();
    void ResetAllAnimatorTriggers();

    int modelSwitchRank() const override { return kModelSwitchRank; }
    void EnableSpiderMan() override;
    void EnableSpiderPig() override;
    void EnableHuggyWuggy() override;

private:
    ConfigWebFighting* config();
    float shootSeconds(float base);
    float pullSeconds(float base);
    void setSpeedNumbers();
    void useModel(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& hand,
                  const silk::Ref<silk::GameObject>& throwPosition);
    void dropWebControll();
    void turnTowards(silk::Vector3 point, float seconds);
    void trigger(const char* name);
    void aim();
    // A ray from the main camera through the pointer against the shooting layers.
    bool pointerRay(float length, silk::RayHit& hit) const;

    silk::Sequence webShot(silk::Vector3 point);
    silk::Sequence bossShot(silk::Vector3 point);
    silk::Sequence pull(silk::Ref<silk::GameObject> prop);
    silk::Sequence evade();

    float evadeGroundY_ = 0;  // where the jump over a bullet took off
};

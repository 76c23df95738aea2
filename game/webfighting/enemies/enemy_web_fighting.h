#pragma once
// One enemy of a point. It waits until its point is activated, then walks at the hero and punches him
// when close enough (unarmed), stands still (unarmed and told to stay), or turns to the hero and
// shoots at him with a pistol (armed). The level is lost when a punch lands or a bullet is not evaded.
//
// Webs catch it for a while (ActivateWeb), a plain web that ties it to something else or a thrown
// prop kills it as a ragdoll (EnableRagdoll), and an elemental web kills it with that element's death
// (Die*). An enemy may carry an elemental weakness, shown by a mark over its head; it then ignores the
// hits that do not match the weakness, though any web still catches it.
//
// The boss derives from this class and replaces every virtual operation, its set-up, its frame and
// its trigger handling; the on-creation step stays shared.

#include <cstdint>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/data/asset.h"
#include "engine/render/components/material_asset.h"
#include "engine/ui/sprite.h"
#include "game/webfighting/webs/web_element_type.h"

namespace silk {
class Animator;
class Rigidbody;
class RigModel;
namespace ui {
class Image;
}
}  // namespace silk

class CharacterShootingWebFighting;
class ConfigWebFighting;
class EnemiesTipsManager;
class EnemyPistol;
class GlobalConfig;
class WebShooter;
class WinLoseManagerWebFighting;

class EnemyWebFighting : public silk::Component {
public:
    bool _enablePistol = false;
    bool _enableWeakness = false;
    bool _randomWeakness = true;
    silk::Ref<silk::Animator> animator;
    silk::Ref<silk::GameObject> web;
    silk::Asset<silk::MaterialAsset> _deadMaterial;
    bool isCatched = false;
    bool isDead = false;
    bool _stay = false;
    std::vector<silk::Ref<silk::Rigidbody>> _rigidbodies;
    std::vector<silk::Ref<silk::RigModel>> _skinnedMeshRenderers;
    silk::Ref<CharacterShootingWebFighting> _character;
    bool _isAttacked = false;
    bool _isActivated = false;
    float _movementSpeed = 0;
    silk::Ref<EnemyPistol> _pistol;
    silk::Ref<silk::ui::Image> _shootMarker;
    silk::Ref<silk::GameObject> _weaknessMarkerCanvas;
    silk::Ref<silk::ui::Image> _weaknessMarker;
    silk::SpriteAsset _weaknessMarkerDefault;
    silk::SpriteAsset _weaknessMarkerLightning;
    silk::SpriteAsset _weaknessMarkerWater;
    silk::SpriteAsset _weaknessMarkerFire;
    silk::SpriteAsset _weaknessMarkerFrost;
    silk::SpriteAsset _weaknessMarkerBlackHole;
    std::vector<silk::Ref<silk::GameObject>> webControllers;
    silk::Ref<ConfigWebFighting> _config;
    silk::Ref<GlobalConfig> _globalConfig;
    float _shootTimer = 0;
    bool _isShooted = false;
    silk::Vector3 _startPosition{};
    silk::Ref<WebShooter> _webShooter;
    WebElementType webToKillType = WebElementType::Default;
    // A web caught it; a tie or a prop knocked it down (for their sounds).
    silk::Event<> onCaught;
    silk::Event<> onKnockedDown;

    // How long a bullet's evade window waits between looks at the hero, and the pause before firing.
    static constexpr float kEvadeStep = 0.01f;
    // A figure down for good is let to fall and roll for kSettleAfter seconds; from then on it is
    // looked at every kSettleCheck seconds of game time, and once its bones' middle has moved less
    // than kRestDrift metres since the last look, they are put to sleep together. Jointed bones on
    // the ground never come fully to rest on their own, and a heap of awake corpses is what the
    // physics step would spend its time on.
    static constexpr float kSettleAfter = 1.5f, kSettleCheck = 0.5f, kRestDrift = 0.05f;
    static constexpr float kFireDelay = 0.15f;
    // Behind a nearer enemy this one walks at this share of its speed; below the floor it stops.
    static constexpr float kCrowdFactor = 0.75f, kCrowdStopSpeed = 0.1f;
    static constexpr int kWebChildSprites = 5;

    static void describe(silk::Describe<EnemyWebFighting>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerStay(silk::Collider& other) override;
    void onTriggerExit(silk::Collider& other) override;

    // Resumes a lost level: back to the start position, walking or aiming again from the start.
    virtual void Retry();
    // The enemy's point is activated: walk, stand or turn to the hero and aim.
    virtual void Activate();
    // A web hit the enemy: caught until it breaks free enemiesWebBreakTimer + 0.5 seconds later.
    // `webShooter` is the web's shooter, or null when both ends of a plain web landed on it.
    virtual void ActivateWeb(WebShooter* webShooter);
    // A tie (isProp false) or a prop (isProp true) knocks it down; with `kill` it is dead.
    virtual void EnableRagdoll(bool isProp, bool kill);
    virtual void DieLightning(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab);
    virtual void DieFire(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab);
    virtual void DieFrost(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab);
    virtual void DieWater(const silk::TemplateRef& explosionFxPrefab);
    virtual void DieBlackHole(const silk::TemplateRef& portalFxPrefab);

    // Aiming starts again from zero.
    void EndShoot();

    // The boss answers true; taps and catching webs treat it apart.
    virtual bool isBoss() const { return false; }
    // Where a web end adds the hero's web controller when it sticks to this enemy (the boss keeps a
    // list of its own).
    virtual std::vector<silk::Ref<silk::GameObject>>& webControllerList() { return webControllers; }

    // The enemy (or boss) an object belongs to: on it or on one of its ancestors.
    static EnemyWebFighting* of(const silk::GameObject& object);

protected:
    // Found when first needed, so a call before this enemy's first frame still reaches them.
    CharacterShootingWebFighting* hero();
    WinLoseManagerWebFighting* winLose();
    EnemiesTipsManager* tips();
    // On the first frame, for enemies and bosses alike: the configuration, the hero, and the rig's
    // renderers and bodies; `who` names the component in the errors it logs.
    void findParts(const std::string& who);
    // What crowding does: the pace of this kind when the way is clear, and the stop when it is not.
    virtual float ownSpeed() const;
    virtual void crowdStop() { Stop(); }

    void Stop();
    void SetWeaknessImage();
    void walkOrAttack();
    void aim();
    void chooseWeakness();
    bool ignoresRagdoll(bool isProp) const;
    bool ignoresElement(WebElementType element) const;
    void destroyWebControllers(std::vector<silk::Ref<silk::GameObject>>& list);
    void coverWithWeb();
    // Steps 2 and 3 of the ragdoll: marks hidden, bones loose, animator off.
    void fall();
    void deadLook();
    void showGun(bool shown);
    void pushBones(float force);
    void dissolve(const silk::TemplateRef& dieFxPrefab);
    void hideMarkers();
    // The bones have gone limp for good: from now on they are put to rest once still.
    void goLimp();
    void settle();
    silk::GameObject* spawn(const silk::TemplateRef& fx, silk::Vector3 at, float lifetime);

    silk::Sequence Shoot();
    silk::Sequence BreakWeb();
    silk::Sequence DyingLightning(silk::TemplateRef explosion, silk::TemplateRef dieFx);
    silk::Sequence DyingFire(silk::TemplateRef explosion, silk::TemplateRef dieFx);
    silk::Sequence DyingFrost(silk::TemplateRef explosion, silk::TemplateRef dieFx);
    silk::Sequence DyingWater(silk::TemplateRef explosion);
    silk::Sequence DyingBlackHole(silk::TemplateRef portal);
    // Lightning, fire and frost differ only in the wait and the push.
    silk::Sequence dyingBurst(silk::TemplateRef explosion, silk::TemplateRef dieFx, float wait, float force);

    silk::Ref<WinLoseManagerWebFighting> winLose_;
    bool limp_ = false;
    double limpSince_ = 0;
    int64_t settleTick_ = -1;
    bool restKnown_ = false;
    silk::Vector3 restPoint_{};
    silk::Ref<EnemiesTipsManager> tips_;
};

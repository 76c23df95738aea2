#pragma once
// The boss of a level: a big enemy that walks at the hero like an unarmed enemy, but is not knocked
// down by one hit. Every web or prop that hits it takes a fixed share of its health (BossHpWebFighting),
// and it falls as a ragdoll once the health is gone. Its point counts it as one of its enemies.
//
// A web over the boss only shows on it; the boss keeps walking. It is held up only by crowding: when
// it walks too slowly behind another enemy it stops, caught, and breaks free bossesWebBreakTimer + 0.5
// seconds later.
//
// It keeps the enemy's fields and its on-creation step (animator, GlobalConfig); its set-up, frame,
// trigger handling and every virtual operation are its own.

#include "game/webfighting/enemies/enemy_web_fighting.h"

class BossHpWebFighting;

class BossWebFighting : public EnemyWebFighting {
public:
    silk::Ref<BossHpWebFighting> _bossHp;
    // The hero's web controllers that webs tied to the boss; destroyed when it breaks free and on a
    // retry, never emptied.
    std::vector<silk::Ref<silk::GameObject>> webControllers;
    // The hint that tells the player to throw things at the boss (set by the boss hint); may be unset.
    silk::Ref<silk::GameObject> tipUseObject;
    // A web or a thrown prop took its share of the health (for their sounds); onCaught sounds as a
    // web lands on it, onKnockedDown as it falls dead.
    silk::Event<> onHitByWeb;
    silk::Event<> onHitByProp;

    static void describe(silk::Describe<BossWebFighting>& d);

    void onStart() override;
    void onFrame() override;

    void Retry() override;
    void Activate() override;
    void ActivateWeb(WebShooter* webShooter) override;
    // Where the boss takes damage: propsDamageToBoss from a prop, webDamageToBoss from a web.
    void EnableRagdoll(bool isProp, bool kill) override;
    // An elemental web hurts the boss like a plain one.
    void DieLightning(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) override;
    void DieFire(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) override;
    void DieFrost(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) override;
    void DieWater(const silk::TemplateRef& explosionFxPrefab) override;
    void DieBlackHole(const silk::TemplateRef& portalFxPrefab) override;

    // The health ran out: a ragdoll in the dead look.
    void Die();

    bool isBoss() const override { return true; }
    std::vector<silk::Ref<silk::GameObject>>& webControllerList() override { return webControllers; }

    static constexpr float kBreakFreeSeconds = 0.5f;

private:
    float ownSpeed() const override;
    void crowdStop() override;
    silk::Sequence breakFree();
};

#pragma once
// The villain the hero chases, riding a hoverboard. It waits until the player's first touch, dashes
// 90 m ahead, then keeps a loose distance in front of the hero and follows his height, until it meets
// the finish: there it turns to face him and waits, reaching out with its trigger so he cannot miss.

#include "engine/core/describe.h"

class ConfigFlying;
class GlobalConfig;

namespace silk {
class BoxCollider;
}

class VillainFlyingHoverboard : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    silk::Ref<silk::GameObject> _hoverboard;
    silk::Vector3 _offset;
    float _speed = 0;
    silk::Ref<ConfigFlying> _config;
    bool _isStarted = false;
    bool _move = false;
    bool _moveForward = true;
    float _ySpeedMutliplier = 1;
    silk::Ref<GlobalConfig> _global;

    // The dash at the first touch.
    static constexpr float kTurnSeconds = 0.25f;
    static constexpr float kDashDistance = 90, kDashSeconds = 1;
    // How far ahead of the hero (beyond _offset) it keeps, and how far above him.
    static constexpr float kAheadOfHero = 90, kAboveHero = 3;
    // How often the forward follow rate is drawn again.
    static constexpr float kSpeedRedrawSeconds = 2;
    // At the finish: faces the hero, follows his height this much faster, and its trigger reaches
    // towards him.
    static constexpr float kFinishYaw = 180, kFinishHeightRate = 10;
    static constexpr silk::Vector3 kFinishTriggerCenter{0, 1, 7}, kFinishTriggerSize{1, 6, 15};
    // The dropped board slides back this far.
    static constexpr float kBoardSlide = 15, kBoardSlideSeconds = 0.5f;

    static void describe(silk::Describe<VillainFlyingHoverboard>& d);

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(silk::Collider& other) override;

    virtual void DropHoverboard();

protected:
    bool firstTouch() const;
    silk::BoxCollider* box() const;
    // Follows the hero's height at the configured rate times _ySpeedMutliplier.
    float followHeight(float y) const;
    // Keeps ahead of the hero along Z at the current rate.
    float followForward(float z) const;
    void reachForHero();

private:
    silk::Sequence redrawSpeed();
    silk::Sequence dash();
};

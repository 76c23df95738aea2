#pragma once
// A breakable crate. Once the hero has webbed or thrown it, the first enemy it hits is knocked down,
// and a crate with pieces breaks into them. A crate with an explosion blows up: every living enemy
// within 5 metres falls and every crate within 5 metres goes off 0.05 seconds later, so blasts chain.
// The second end of an elemental web breaks a crate at once.
//
// A crate with neither pieces nor an explosion only knocks down and disarms: the hero must web or
// throw it again before it hurts another enemy.

#include "engine/core/describe.h"
#include "engine/data/asset.h"

namespace silk {
class Collider;
class Rigidbody;
}  // namespace silk

class Box : public silk::Component {
public:
    silk::Ref<silk::GameObject> _solidBox;
    silk::Ref<silk::GameObject> _brokenBox;
    silk::Ref<silk::Rigidbody> _rigidbody;
    silk::Ref<silk::Collider> _collider;
    silk::TemplateRef _fx;
    // Written by the web ends that stick to it.
    silk::Ref<silk::GameObject> web;
    silk::Ref<silk::GameObject> characterWebController;
    bool isWasThrownByCharacter = false;
    bool isCollisionHandled = false;

    static constexpr float kBreakDelay = 0.05f;
    static constexpr float kBlastRadius = 5.0f;
    static constexpr int kBlastMaxColliders = 500;
    static constexpr float kPieceKickMin = 1.0f, kPieceKickMax = 3.0f;

    static void describe(silk::Describe<Box>& d);

    void onCollisionEnter(const silk::Collision& collision) override;

    void DestroyToPieces();

private:
    silk::Sequence breaking();
    void fallToPieces();
    void explode();
};

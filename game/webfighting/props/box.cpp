/*
 * Breaks or blows up a crate, either when it hits an enemy after being thrown or when
 * DestroyToPieces is called. Both ways start the same "Break" sequence, which waits briefly,
 * removes the attached web and then runs the pieces, the explosion or both, depending on which
 * references are set. An explosion calls DestroyToPieces on nearby crates, and that is how a blast
 * spreads from one to the next.
 */
#include "game/webfighting/props/box.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"

SILK_COMPONENT(Box);

void Box::describe(silk::Describe<Box>& d) {
    d.field("_solidBox", &Box::_solidBox);
    d.field("_brokenBox", &Box::_brokenBox);
    d.field("_rigidbody", &Box::_rigidbody);
    d.field("_collider", &Box::_collider);
    d.field("_fx", &Box::_fx);
    d.field("web", &Box::web);
    d.field("characterWebController", &Box::characterWebController);
    d.field("isWasThrownByCharacter", &Box::isWasThrownByCharacter);
    d.field("isCollisionHandled", &Box::isCollisionHandled);
    d.op("DestroyToPieces", &Box::DestroyToPieces);
}

void Box::onCollisionEnter(const silk::Collision& collision) {
    // Ignores crates that were not thrown and those already breaking, so a crate merely resting
    // against an enemy does no harm.
    if (isCollisionHandled || !isWasThrownByCharacter) return;
    EnemyWebFighting* enemy = EnemyWebFighting::of(collision.gameObject());
    if (!enemy) return;
    if (_brokenBox || _fx) startSequence(breaking(), "Break");
    enemy->EnableRagdoll(true, true);
    // Clearing isWasThrownByCharacter disarms the crate: the check at the top turns away further
    // hits until the flag is set again. A crate with an explosion stays as it is, since it is
    // about to be destroyed.
    if (!_fx) {
        isWasThrownByCharacter = false;
        isCollisionHandled = false;
    }
}

void Box::DestroyToPieces() {
    // Two blasts that reach a crate in the same frame set it off once.
    if (isSequenceRunning("Break")) return;
    startSequence(breaking(), "Break");
}

silk::Sequence Box::breaking() {
    // Set before the wait so that hits during the delay are ignored and TipBoss no longer picks
    // this box.
    isCollisionHandled = true;
    co_await silk::Seconds(kBreakDelay);
    // The web that held the crate goes with it.
    if (silk::GameObject* mark = web.get()) world().destroy(mark);
    if (silk::GameObject* controller = characterWebController.get()) world().destroy(controller);
    if (_brokenBox) fallToPieces();
    if (_fx) explode();
    // Removes only this component. A crate without an explosion keeps its game object, while
    // explode asks for the whole object to be destroyed.
    world().destroy(this);
}

// Needs _brokenBox to be set, which breaking checks before the call; the pointer is used below
// without another test.
void Box::fallToPieces() {
    // The solid crate is frozen and its collider turned off so that it neither falls on nor blocks
    // the pieces that take its place.
    if (silk::Rigidbody* rb = _rigidbody.get()) rb->setKinematic(true);
    if (silk::Collider* c = _collider.get()) c->setEnabled(false);
    if (silk::GameObject* solid = _solidBox.get()) solid->setActive(false);
    silk::GameObject* broken = _brokenBox.get();
    broken->setActive(true);
    // Only direct children with a rigidbody are kicked. Each draws its own impulse from 1 to 3, so
    // they scatter unevenly; a piece of mass 2 gains half the speed of one of mass 1.
    const silk::Transform& pieces = broken->transform();
    for (int i = 0; i < pieces.childCount(); ++i)
        if (auto* rb = pieces.child(i)->gameObject().getComponent<silk::Rigidbody>())
            rb->addForce(silk::Vector3::up() * world().random().range(kPieceKickMin, kPieceKickMax), silk::ForceMode::Impulse);
}

void Box::explode() {
    const silk::Vector3 at = transform().position();
    world().instantiate(*_fx.prototype, at, silk::Quaternion::identity());
    std::array<silk::Collider*, kBlastMaxColliders> found{};
    // The array bounds the result to 500 colliders. Triggers are included, and an object with
    // several colliders can be listed more than once.
    const int count = silk::Physics::overlapSphere(at, kBlastRadius, found, silk::kAllLayers, silk::TriggerQuery::Collide);
    // Nothing below destroys a collider on the spot (a crate it sets off waits 0.05 s, destroys wait
    // for the frame's end), so the list stays good through the loop.
    for (int i = 0; i < count; ++i) {
        silk::GameObject& owner = found[static_cast<size_t>(i)]->gameObject();
        if (EnemyWebFighting* enemy = EnemyWebFighting::of(owner); enemy && !enemy->isDead) enemy->EnableRagdoll(true, true);
        // A crate listed twice is set off once, because DestroyToPieces returns while "Break" is
        // running. In a row spaced 4 metres apart, the second goes about 0.05 seconds after the
        // first and the third, 8 metres away, about 0.05 seconds after that.
        if (Box* other = owner.getComponent<Box>(); other && other != this) other->DestroyToPieces();
    }
    world().destroy(&gameObject());
}

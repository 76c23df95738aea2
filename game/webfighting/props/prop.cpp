/*
 * Turns hard contacts into an impact event and, when the other object is an enemy, a ragdoll.
 * onStart finds the body whose speed each contact is judged by; without a body, contacts are
 * ignored.
 */
#include "game/webfighting/props/prop.h"

#include <algorithm>

#include "engine/physics/collision.h"
#include "engine/physics/components/rigidbody.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"

SILK_COMPONENT(Prop);

void Prop::describe(silk::Describe<Prop>& d) {
    d.field("_rigidbody", &Prop::_rigidbody);
    d.field("onImpact", &Prop::onImpact);
}

void Prop::onStart() { _rigidbody = gameObject().getComponent<silk::Rigidbody>(); }

float Prop::touchSpeed(const silk::Rigidbody& body, const silk::Collision& collision) {
    return std::max(body.velocity().length(), collision.relativeSpeed());
}

void Prop::onCollisionEnter(const silk::Collision& collision) {
    const silk::Rigidbody* body = _rigidbody.get();
    // Exactly 5 is not enough. A body now at 3 with a relative speed of 6 passes, as the larger
    // counts.
    if (!body || touchSpeed(*body, collision) <= kKnockDownSpeed) return;
    onImpact.invoke();
    if (EnemyWebFighting* enemy = EnemyWebFighting::of(collision.gameObject())) enemy->EnableRagdoll(true, true);
}

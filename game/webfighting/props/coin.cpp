/*
 * Throws a coin up with a random sideways drift, then on its first contact with the ground reports
 * the landing, tips it over and sets it spinning. onCreate finds the rigidbody that onStart
 * pushes; without one there is no throw. _rotate hands control from the landing sequence to
 * onFrame.
 */
#include "game/webfighting/props/coin.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/tween/tweens.h"

SILK_COMPONENT(Coin);

void Coin::describe(silk::Describe<Coin>& d) {
    d.field("_rb", &Coin::_rb);
    d.field("_rotate", &Coin::_rotate);
    d.field("_collisionHandled", &Coin::_collisionHandled);
    d.field("onLanded", &Coin::onLanded);
}

void Coin::onCreate() { _rb = gameObject().getComponent<silk::Rigidbody>(); }

void Coin::onStart() {
    silk::Rigidbody* rb = _rb.get();
    if (!rb) return;
    // The two draws are independent, one for x and one for z, so coins spawned together spread in
    // different directions.
    const float a = world().random().range(-kSideways, kSideways);
    const float b = world().random().range(-kSideways, kSideways);
    rb->addForce((silk::Vector3::up() * kUp + silk::Vector3{a, 0, b}) * kPush);
}

void Coin::onCollisionEnter(const silk::Collision& collision) {
    if (_collisionHandled || !collision.gameObject().compareTag("Ground")) return;
    // Set before the listeners run, so bounces and further ground contacts do not report a second
    // landing.
    _collisionHandled = true;
    onLanded.invoke();
    startSequence(lieDown(), "LieDown");
}

silk::Sequence Coin::lieDown() {
    co_await silk::Seconds(0.1f);
    silk::tweens::rotate(transform(), silk::Vector3{90, 0, 0}, 0.2f);
    // Turned on as the 0.2 second tilt begins, so spinning and tilting overlap.
    _rotate = true;
    co_await silk::Seconds(0.2f);
}

void Coin::onFrame() {
    // Turning about its own position changes the heading and not the place. Scaling by the frame
    // time keeps the speed even: a 0.02 second frame turns it by a fiftieth of
    // kSpinDegreesPerSecond.
    if (_rotate)
        transform().rotateAround(transform().position(), silk::Vector3::up(), kSpinDegreesPerSecond * silk::Time::deltaTime());
}

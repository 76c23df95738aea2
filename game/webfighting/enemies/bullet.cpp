/*
 * Flies a bullet to its target and loses the level on arrival, unless the shooter has already
 * ruled that the hero evaded it. Move works out the path and fly carries it out and removes the
 * bullet.
 */
#include "game/webfighting/enemies/bullet.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"

SILK_COMPONENT(Bullet);

void Bullet::describe(silk::Describe<Bullet>&) {}

void Bullet::Move(silk::Vector3 target, float speed, bool evaded) {
    silk::Transform& t = transform();
    t.lookAt(target, silk::Vector3::up());
    float seconds = 0;
    // Time to the target itself: 10 units at speed 20 take 0.5 seconds. An evaded shot covers its
    // 5 extra units in that same time.
    if (speed > 0) seconds = silk::Vector3::distance(t.position(), target) / speed;
    else silk::log::error(gameObject().path(), ": Bullet.Move with speed ", speed, "; it arrives at once");
    silk::Vector3 destination = target;
    // Relies on the lookAt above, which points forward along the line of flight.
    if (evaded) destination += t.forward() * kPastTarget;
    startSequence(fly(destination, seconds, evaded), "Fly");
}

silk::Sequence Bullet::fly(silk::Vector3 destination, float seconds, bool evaded) {
    silk::tweens::move(transform(), destination, seconds);
    co_await silk::Seconds(seconds);
    if (!evaded) {
        if (auto* manager = world().findObjectOfType<WinLoseManagerWebFighting>()) manager->Lose(0);
        else silk::log::error(gameObject().path(), ": Bullet finds no WinLoseManagerWebFighting; the hit loses nothing");
    }
    // Last, because the sequence runs on the very object it destroys.
    world().destroy(&gameObject());
}

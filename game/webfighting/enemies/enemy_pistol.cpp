/*
 * Turns an enemy's shot into a flying bullet: copies the template at the muzzle, plays the flash
 * and hands target, speed and evasion verdict to Bullet::Move.
 */
#include "game/webfighting/enemies/enemy_pistol.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/particle_system.h"
#include "game/webfighting/enemies/bullet.h"

SILK_COMPONENT(EnemyPistol);

void EnemyPistol::describe(silk::Describe<EnemyPistol>& d) {
    d.field("_shootingPoint", &EnemyPistol::_shootingPoint);
    d.field("_bulletPrefab", &EnemyPistol::_bulletPrefab);
    d.field("_fx", &EnemyPistol::_fx);
}

void EnemyPistol::Shoot(silk::Vector3 target, float speed, bool evaded) {
    // Every shot: the path is only worked out for an error.
    auto who = [&] { return gameObject().path() + ": EnemyPistol.Shoot"; };
    // Guards the prototype dereferenced below.
    if (!_bulletPrefab) {
        silk::log::error(who(), ": _bulletPrefab is not set; no bullet");
        return;
    }
    silk::GameObject* muzzle = _shootingPoint.get();
    // Without a muzzle the bullet starts from the gun's own position.
    const silk::Vector3 from = muzzle ? muzzle->transform().position() : transform().position();
    // No rotation is needed here, as Bullet::Move turns the copy to its target.
    silk::GameObject* copy = world().instantiate(*_bulletPrefab.prototype, from, silk::Quaternion::identity());
    if (silk::ParticleSystem* fx = _fx.get()) fx->play();
    // Looks at the copy's root alone, so a Bullet on a child does not count.
    Bullet* bullet = copy ? copy->getComponent<Bullet>() : nullptr;
    if (!bullet) {
        silk::log::error(who(), ": template \"", _bulletPrefab.path, "\" has no Bullet on its root");
        return;
    }
    bullet->Move(target, speed, evaded);
}

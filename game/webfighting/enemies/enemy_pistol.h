#pragma once
// An armed enemy's gun: fires a copy of the bullet template from its muzzle.

#include "engine/core/describe.h"
#include "engine/data/asset.h"

namespace silk {
class ParticleSystem;
}

class EnemyPistol : public silk::Component {
public:
    silk::Ref<silk::GameObject> _shootingPoint;
    silk::TemplateRef _bulletPrefab;
    silk::Ref<silk::ParticleSystem> _fx;

    static void describe(silk::Describe<EnemyPistol>& d);

    // A bullet towards `target` at `speed`; `evaded` says whether the hero jumps over it.
    void Shoot(silk::Vector3 target, float speed, bool evaded);
};

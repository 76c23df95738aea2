#pragma once
// Physics queries and settings for game code, on the current world.
//
//   RayHit hit;
//   if (Physics::raycast(ray.origin, ray.direction, maxShootingDistance, _webShootLayerMask, hit))
//       if (hit.collider->gameObject().getComponentInParent<Boss>()) ...
//   for (Collider* c : Physics::overlapSphere(box.position(), 5)) ...
//   Physics::setGravity({0, -20, 0});
//
// Rays skip trigger colliders and colliders they start inside unless asked to see triggers. Without a
// mask a ray sees every layer but "IgnoreRaycast"; an overlap sees every layer. Queries see the world
// as of the last physics step (see physics_system.h). With no world, or no physics in it yet, nothing
// is hit.

#include <limits>
#include <span>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/ray_hit.h"

namespace silk {

class Collider;

class Physics {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    static bool raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RayHit& hit,
                        TriggerQuery triggers = TriggerQuery::Ignore);
    static bool raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance = kNoLimit);
    // Without the hit.
    static bool raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                        TriggerQuery triggers = TriggerQuery::Ignore);
    // Everything along the ray, nearest first.
    static std::vector<RayHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                          TriggerQuery triggers = TriggerQuery::Ignore);

    static std::vector<Collider*> overlapSphere(Vector3 center, float radius, LayerMask mask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::Ignore, int maxResults = 500);
    // Fills `out` without allocating; returns how many it wrote.
    static int overlapSphere(Vector3 center, float radius, std::span<Collider*> out, LayerMask mask = kAllLayers,
                             TriggerQuery triggers = TriggerQuery::Ignore);

    // Every layer but "IgnoreRaycast".
    static LayerMask defaultRaycastLayers();

    static Vector3 gravity();
    static void setGravity(Vector3 gravity);
};

}  // namespace silk

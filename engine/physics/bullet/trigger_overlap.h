#pragma once
// Inside of PhysicsWorld: the narrow phase of trigger pairs of a box and a capsule or a sphere.
//
// A trigger only asks whether two shapes overlap. Bullet's general convex test answers that with an
// iterative distance search and then, when the shapes sink into each other, with its penetration
// solver to find how deep and along which way: for capsules inside a box (an enemy's trigger around
// its own jointed bones) that was most of a step, and a trigger throws the answer away. A box and a
// capsule or a sphere have a closed-form distance (the capsule's segment, or the sphere's centre,
// against the box's core), so their trigger pairs get it here; overlapping cores report minus the
// two margins as their depth. The manifold is rebuilt every step, so the pair touches exactly while
// the shapes overlap. Solid pairs, and pairs that share a manifold, keep Bullet's algorithm.

#include <memory>
#include <vector>

class btCollisionDispatcher;
class btCollisionConfiguration;

namespace silk {

class TriggerOverlap {
public:
    // Registers the box-capsule and box-sphere pairs with the dispatcher; must outlive it.
    TriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    ~TriggerOverlap();
    TriggerOverlap(const TriggerOverlap&) = delete;
    TriggerOverlap& operator=(const TriggerOverlap&) = delete;

private:
    struct CreateFunc;
    std::vector<std::unique_ptr<CreateFunc>> funcs_;
};

}  // namespace silk

#include "engine/physics/bullet/trigger_overlap.h"

#include <utility>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

bool isTrigger(const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getUserIndex2() == kTriggerObject;
}

btScalar boxDistance2(const btVector3& p, const btVector3& h) {
    btVector3 q = p;
    q.setMax(-h);
    q.setMin(h);
    return (p - q).length2();
}

// Squared distance from the segment a + t·d, t in [0, 1], to the box [-h, h], and the t that gives it.
// Per axis the distance outside the box is piecewise linear in t, so the sum of squares is a convex
// piecewise quadratic: each piece between the box's planes has its minimum in closed form.
btScalar segmentBoxDistance2(const btVector3& a, const btVector3& d, const btVector3& h, btScalar& bestT) {
    btScalar cuts[8] = {0, 1};  // kept sorted: 0, the planes crossed, 1
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) continue;
        for (btScalar plane : {-h[i], h[i]}) {
            btScalar t = (plane - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            int at = n++;
            for (; cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];  // cuts[0] is 0, below every t
            cuts[at] = t;
        }
    }
    btScalar best = BT_LARGE_FLOAT;
    bestT = 0;
    for (int k = 0; k + 1 < n; ++k) {
        btScalar t0 = cuts[k], t1 = cuts[k + 1], mid = (t0 + t1) * btScalar(0.5);
        btScalar num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar p = a[i] + d[i] * mid;
            if (p <= h[i] && p >= -h[i]) continue;
            btScalar c = p > h[i] ? a[i] - h[i] : a[i] + h[i];
            num += c * d[i];
            den += d[i] * d[i];
        }
        btScalar t = den > 0 ? btMin(btMax(-num / den, t0), t1) : t0;
        btScalar f = boxDistance2(a + d * t, h);
        if (f < best) {
            best = f;
            bestT = t;
        }
    }
    return best;
}

class TriggerAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                     const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1) {}

    ~TriggerAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        // Made on the first test, as Bullet's convex algorithm does, so manifolds keep their order.
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();

        const bool boxFirst = w0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* boxSide = boxFirst ? w0 : w1;
        const btCollisionObjectWrapper* roundSide = boxFirst ? w1 : w0;
        auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
        const btTransform& boxPose = boxSide->getWorldTransform();
        const btTransform& roundPose = roundSide->getWorldTransform();

        // Bullet's shapes are cores grown by their margins: a capsule is a segment grown by its
        // radius, a sphere a point, a box a smaller box with its edges rounded by its margin.
        btVector3 half(0, 0, 0);
        btScalar radius;
        if (roundSide->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            auto* capsule = static_cast<const btCapsuleShape*>(roundSide->getCollisionShape());
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            radius = capsule->getRadius();
        } else {
            radius = static_cast<const btSphereShape*>(roundSide->getCollisionShape())->getRadius();
        }
        btTransform toBox = boxPose.inverse();
        btVector3 a = toBox * (roundPose * -half);
        btVector3 d = toBox * (roundPose * half) - a;
        const btVector3& h = box->getHalfExtentsWithoutMargin();
        btScalar t;
        btScalar core = btSqrt(segmentBoxDistance2(a, d, h, t));
        btScalar depth = core - radius - box->getMargin();
        if (depth > manifold_->getContactBreakingThreshold()) return;

        btVector3 p = a + d * t;
        btVector3 q = p;
        q.setMax(-h);
        q.setMin(h);
        // From the box towards the round shape; any way will do once the cores overlap.
        btVector3 away = core > SIMD_EPSILON ? (p - q) / core : p.length2() > SIMD_EPSILON ? p.normalized() : btVector3(0, 1, 0);
        btVector3 n = boxPose.getBasis() * away;
        if (boxFirst) out->addContactPoint(-n, boxPose * p - n * radius, depth);
        else out->addContactPoint(n, boxPose * q + n * box->getMargin(), depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

struct TriggerOverlap::CreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(btCollisionAlgorithmCreateFunc* solid) : solid(solid) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        if (ci.m_manifold || (!isTrigger(w0) && !isTrigger(w1))) return solid->CreateCollisionAlgorithm(ci, w0, w1);
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerAlgorithm));
        return new (memory) TriggerAlgorithm(ci, w0, w1);
    }

    btCollisionAlgorithmCreateFunc* solid;  // Bullet's own, owned by the collision configuration
};

TriggerOverlap::TriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    constexpr int box = BOX_SHAPE_PROXYTYPE;
    for (int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
        for (auto [first, second] : {std::pair{box, round}, std::pair{round, box}}) {
            funcs_.push_back(std::make_unique<CreateFunc>(config.getCollisionAlgorithmCreateFunc(first, second)));
            dispatcher.registerCollisionCreateFunc(first, second, funcs_.back().get());
        }
    }
}

TriggerOverlap::~TriggerOverlap() = default;

}  // namespace silk

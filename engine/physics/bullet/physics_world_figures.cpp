// Figures: bodies that never meet each other (the bones of one ragdoll), and a figure left out of
// Bullet's world while it has nothing to meet.
//
// A living enemy's bones are kinematic bodies that the animation moves every step, and most of the
// time nothing is anywhere near them; in Bullet's world each of them would still cost a box update, a
// broadphase update and a saved kinematic state every step. So a figure whose bodies are all
// kinematic, with no trigger and no limb joint, is taken out of Bullet's world once nothing has come
// near it for kQuietSteps steps ("dormant"), and put back before the step in which something could
// reach it: before each step, the broadphase is asked once per dormant figure for what may meet one
// of its bones (the rules of pairAllowed, for the figure's layers as a whole), and whatever it finds
// is swept along its velocity over the step. What comes near is therefore met by the bones exactly
// as if they had never left (continuous detection included, since the bones are back before the step
// runs). Queries test the dormant bones one by one (physics_world_queries.cpp), so a ray or a sphere
// sees them all the time.

#include <algorithm>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

using Impl = PhysicsWorld::Impl;

// How long a figure must have had nothing near before it leaves the world, how far away something
// may be and still be looked at (a web's end or a prop faster than kSearch per step is not; none is),
// and how close counts as near: beyond Bullet's contact distance and the boxes' own margins.
constexpr int kQuietSteps = 10;
constexpr btScalar kSearch = 2.5f;
constexpr btScalar kNear = 0.2f;

}  // namespace

void PhysicsWorld::Impl::figureBounds(const Figure& f, btVector3& min, btVector3& max) const {
    min = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    max = -min;
    for (uint32_t slot : f.members) {
        const btRigidBody& rb = *bodies[slot].rb;
        btVector3 lo, hi;
        rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
        min.setMin(lo);
        max.setMax(hi);
    }
}

bool PhysicsWorld::Impl::figureMayRest(const Figure& f) const {
    for (uint32_t slot : f.members) {
        const Body& b = bodies[slot];
        if (!b.kinematic || b.triggerCount > 0) return false;
        for (uint32_t j : b.joints)
            if (joints[j].alive && joints[j].limb) return false;
    }
    return !f.members.empty();
}

bool PhysicsWorld::Impl::figureApproached(const Figure& f, float dt) const {
    // The figure as one side of a pair: a kinematic body on all of its bones' layers.
    FilterInfo self;
    for (uint32_t slot : f.members) {
        self.bits |= bodies[slot].layerBits;
        self.mask |= bodies[slot].layerMask;
    }
    if (self.bits == 0) return false;  // bones with nothing solid meet nothing
    self.mobility = 1;
    self.bodySlot = f.members.front() + 1;
    self.figure = f.id;
    btVector3 min, max;
    figureBounds(f, min, max);
    const btVector3 near(kNear, kNear, kNear);
    const btVector3 lo = min - near, hi = max + near;

    struct Look : btBroadphaseAabbCallback {
        const Impl* impl;
        const FilterInfo* self;
        btVector3 lo, hi;
        float dt;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex2() < kBodyObject) {  // not ours: assume it could meet anything
                found = true;
                return false;
            }
            if (!impl->allowed(*self, impl->infoOf(obj))) return true;
            // Where it can be by the end of the step: its box (as of the last step) swept along its
            // velocity, which for a kinematic body is the last step's move.
            btVector3 from = proxy->m_aabbMin, to = proxy->m_aabbMax;
            if (const btRigidBody* rb = btRigidBody::upcast(obj)) {
                const btVector3 move = rb->getLinearVelocity() * dt;
                from.setMin(from + move);
                to.setMax(to + move);
                const btScalar spin = rb->getAngularVelocity().length() * dt;
                from -= btVector3(spin, spin, spin);
                to += btVector3(spin, spin, spin);
            }
            if (!TestAabbAgainstAabb2(from, to, lo, hi)) return true;
            found = true;
            return false;
        }
    } look;
    look.impl = this;
    look.self = &self;
    look.lo = lo;
    look.hi = hi;
    look.dt = dt;
    const btVector3 search(kSearch, kSearch, kSearch);
    broadphase->aabbTest(min - search, max + search, look);
    return look.found;
}

void PhysicsWorld::Impl::rouseFigure(Figure& f) {
    if (!f.dormant) return;
    f.dormant = false;
    f.quiet = 0;
    for (uint32_t slot : f.members) {
        Body& b = bodies[slot];
        b.dormant = false;
        // Moved while out of the world, it kept where it was before the move (step()); otherwise it
        // has not moved and must not read the time away as a velocity.
        if (!b.movedThisStep) b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
        world->addRigidBody(b.rb.get(), int(b.layerBits), int(b.layerMask));
    }
}

void PhysicsWorld::Impl::restFigure(Figure& f) {
    if (f.dormant) return;
    f.dormant = true;
    for (uint32_t slot : f.members) {
        Body& b = bodies[slot];
        b.dormant = true;
        if (b.rb->isInWorld()) world->removeRigidBody(b.rb.get());
    }
}

void PhysicsWorld::Impl::figuresBeforeStep(float dt) {
    for (Figure& f : figures) {
        if (f.members.empty()) continue;
        const bool mayRest = figureMayRest(f);
        if (f.dormant) {
            if (!mayRest || figureApproached(f, dt)) rouseFigure(f);
            continue;
        }
        if (!mayRest || figureApproached(f, dt)) f.quiet = 0;
        else if (++f.quiet >= kQuietSteps) restFigure(f);
    }
}

void PhysicsWorld::Impl::leaveFigure(uint32_t slot) {
    Body& b = bodies[slot];
    if (b.figureSlot == 0) return;
    Figure& f = figures[b.figureSlot - 1];
    std::erase(f.members, slot);
    if (b.dormant) {
        // Alone in the world again: back in.
        b.dormant = false;
        if (b.alive && b.rb && !b.rb->isInWorld()) {
            b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
            world->addRigidBody(b.rb.get(), int(b.layerBits), int(b.layerMask));
        }
    }
    if (f.members.empty()) f = Figure{};
    b.figureSlot = 0;
}

// ---- public

uint64_t PhysicsWorld::figure(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "figure");
    return b ? b->figure : 0;
}

void PhysicsWorld::setFigure(BodyHandle h, uint64_t figure) {
    Impl& I = *impl_;
    Impl::Body* b = I.body(h, "setFigure");
    if (!b || b->figure == figure) return;
    const uint32_t slot = h.index - 1;
    I.leaveFigure(slot);
    b->figure = figure;
    btBroadphaseProxy* own = b->rb->getBroadphaseHandle();
    if (figure == 0) {
        // Pairs the figure kept out are only found again if the broadphase looks afresh.
        if (own) I.world->refreshBroadphaseProxy(b->rb.get());
        return;
    }
    uint32_t index = 0;
    while (index < I.figures.size() && I.figures[index].id != figure) ++index;
    if (index == I.figures.size()) {
        index = 0;
        while (index < I.figures.size() && !I.figures[index].members.empty()) ++index;
        if (index == I.figures.size()) I.figures.emplace_back();
        I.figures[index].id = figure;
    }
    Impl::Figure& f = I.figures[index];
    // A figure that gains a body is in the world again, and decides afresh when to leave it.
    I.rouseFigure(f);
    f.quiet = 0;
    f.members.push_back(slot);
    b->figureSlot = index + 1;
    // The broadphase judges a pair once, when it is found: pairs already found inside the figure go.
    if (!own) return;
    for (uint32_t other : f.members) {
        if (other == slot) continue;
        if (btBroadphaseProxy* p = I.bodies[other].rb->getBroadphaseHandle())
            I.broadphase->getOverlappingPairCache()->removeOverlappingPair(own, p, I.dispatcher.get());
    }
}

bool PhysicsWorld::isDormant(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "isDormant");
    return b && b->dormant;
}

}  // namespace silk

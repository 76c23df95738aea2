/*
 * Walks a world depth first, from its clock through scenes and root objects to their children, and
 * feeds each value into one running hash. The typed adds and the helpers all end in the byte loop,
 * so the result depends on the order of the calls as well as on the values. The walk only reads
 * the world.
 */
#include "engine/app/state_hash.h"

#include <cstdio>
#include <cstring>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/components/rigidbody.h"

namespace silk {

void StateHash::add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 0x100000001b3ull;
    }
}

void StateHash::add(std::string_view text) {
    // The length goes in first to mark where a text ends: "ab" then "c" hashes differently from
    // "a" then "bc".
    add(static_cast<std::uint64_t>(text.size()));
    add(text.data(), text.size());
}

// Raw bits, with no rounding: 0.0f and -0.0f compare equal but hash differently.
void StateHash::add(float v) { add(&v, sizeof v); }
void StateHash::add(double v) { add(&v, sizeof v); }
void StateHash::add(std::uint64_t v) { add(&v, sizeof v); }

std::string StateHash::hex() const {
    // 16 digits and the terminating zero; %016llx pads a small value with leading zeros.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
}

namespace {

void addVector(StateHash& h, Vector3 v) {
    h.add(v.x);
    h.add(v.y);
    h.add(v.z);
}

void addRotation(StateHash& h, Quaternion q) {
    h.add(q.x);
    h.add(q.y);
    h.add(q.z);
    h.add(q.w);
}

void addObject(StateHash& h, const GameObject& g) {
    h.add(g.name());
    h.add(g.activeSelf());
    const Transform& t = g.transform();
    addVector(h, t.localPosition());
    addRotation(h, t.localRotation());
    addVector(h, t.localScale());
    // Components of other kinds add nothing here; their state counts only if the game's own bytes
    // include it.
    for (const auto& c : g.components()) {
        if (const auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
            addVector(h, body->position());
            addRotation(h, body->rotation());
            addVector(h, body->velocity());
            addVector(h, body->angularVelocity());
        } else if (const auto* animator = dynamic_cast<const Animator*>(c.get())) {
            // Only one that runs: asking an idle one its state would set it up, and change the run.
            if (!animator->isActiveAndEnabled()) continue;
            const int layers = animator->layerCount();
            h.add(static_cast<std::uint64_t>(layers));
            for (int l = 0; l < layers; ++l) {
                h.add(animator->stateName(l));
                h.add(animator->normalizedTime(l));
                h.add(animator->isInTransition(l));
            }
        }
    }
    for (const auto& child : g.children()) addObject(h, *child);
}

}  // namespace

std::string stateHash(const World& world, const std::function<std::string()>& game) {
    StateHash h;
    const Clock& c = world.clock();
    h.add(c.frameCount);
    h.add(c.time);
    if (const Input* in = Input::find(world)) h.add(in->appliedDigest());
    for (const auto& s : world.scenes()) {
        h.add(s->name());
        for (const auto& r : s->roots()) addObject(h, *r);
    }
    // Calling an empty std::function throws, so it is tested first.
    if (game) h.add(game());
    return h.hex();
}

}  // namespace silk

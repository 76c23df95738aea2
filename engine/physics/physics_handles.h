#pragma once
// Value handles to things that live in a PhysicsWorld. A handle is a slot and the generation that slot
// had when the thing was made; once the thing is destroyed the slot's generation moves on, so an old
// handle stops resolving instead of naming whatever reuses the slot. {0, 0} is the null handle.

#include <cstdint>

namespace silk {

template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;  // slot + 1, so that 0 can mean null
    uint32_t generation = 0;

    constexpr bool isNull() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const PhysicsHandle&) const = default;
    constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
    static constexpr PhysicsHandle unpack(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

struct BodyTag;
struct ColliderTag;
struct JointTag;
using BodyHandle = PhysicsHandle<BodyTag>;
using ColliderHandle = PhysicsHandle<ColliderTag>;
using JointHandle = PhysicsHandle<JointTag>;

}  // namespace silk

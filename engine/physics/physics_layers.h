#pragma once
// Layer masks as component fields. In a scene file a mask is a list of layer names, ["Enemy", "Prop"],
// or a plain bit number; in code it is a LayerMask (one bit per layer) wherever a query wants one.
//
//   Layers _webShootLayerMask;                                  // field, set in the scene
//   Physics::raycast(from, dir, 100, _webShootLayerMask, hit);
//   Layers ground = Layers::of({"Ground", "Walls"});
//   if (other.gameObject().layer() == Layers::nameToLayer("Ground")) ...
//
// Names come from the engine's layer table (engine/core/layers.h), which the physics system fills
// from the project settings when it is installed; scenes naming layers load only after that.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/physics/physics_types.h"

namespace silk {

struct Layers {
    LayerMask bits = 0;

    constexpr Layers() = default;
    constexpr Layers(LayerMask mask) : bits(mask) {}
    constexpr operator LayerMask() const { return bits; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }

    // The named layers; an unknown name is logged and left out.
    static Layers of(std::initializer_list<std::string_view> names);
    static constexpr Layers everything() { return Layers(kAllLayers); }
    // The layer of a name, or -1 when no layer has it.
    static int nameToLayer(std::string_view name);
    // The name of a layer, empty for an unnamed one.
    static const std::string& layerToName(int layer);
};

template <> struct Codec<Layers> {
    static const char* name() { return "layer mask"; }
    static void read(const Json& j, Layers& v, LoadContext& ctx);
    static Json write(const Layers& v, const DumpContext& ctx);
    static void copy(const Layers& a, Layers& b, const Remap&) { b = a; }
};

// Which axes a Rigidbody may not move along or turn about: BodyConstraint bits. In a scene file a list
// of names ("FreezePositionX" ... "FreezeRotationZ", "FreezePosition", "FreezeRotation", "FreezeAll").
struct AxisLocks {
    uint8_t bits = kFreezeNone;
};

template <> struct Codec<AxisLocks> {
    static const char* name() { return "axis locks"; }
    static void read(const Json& j, AxisLocks& v, LoadContext& ctx);
    static Json write(const AxisLocks& v, const DumpContext& ctx);
    static void copy(const AxisLocks& a, AxisLocks& b, const Remap&) { b = a; }
};

}  // namespace silk

SILK_ENUM(silk::CollisionDetection, "Discrete", "Continuous", "ContinuousDynamic");
SILK_ENUM(silk::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");

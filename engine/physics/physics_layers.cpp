/*
 * Turns layer names and axis lock names into bit masks and back, for calls in code and for scene
 * JSON. Layer names are looked up in the engine's layer table, lock names in the table below. Both
 * readers collect a list's bits in a local and store them at the end, so a value of the wrong kind
 * leaves the field as it was, while an unknown name in a list is reported and the rest still
 * count. The writers produce what the readers accept.
 */
#include "engine/physics/physics_layers.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace silk {

namespace {

struct LockName {
    const char* name;
    uint8_t bits;
};

// Single axes first: a dump writes those.
constexpr LockName kLockNames[] = {
    {"FreezePositionX", kFreezePositionX}, {"FreezePositionY", kFreezePositionY},
    {"FreezePositionZ", kFreezePositionZ}, {"FreezeRotationX", kFreezeRotationX},
    {"FreezeRotationY", kFreezeRotationY}, {"FreezeRotationZ", kFreezeRotationZ},
    {"FreezePosition", kFreezePosition},   {"FreezeRotation", kFreezeRotation},
    {"FreezeAll", kFreezeAll},             {"None", kFreezeNone},
};

// Leaves out untouched when the name is unknown. The match is exact, including case.
bool lockBits(const std::string& name, uint8_t& out) {
    for (const LockName& l : kLockNames)
        if (name == l.name) {
            out = l.bits;
            return true;
        }
    return false;
}

std::string knownLocks() {
    std::string s;
    for (const LockName& l : kLockNames) s += std::string(s.empty() ? "" : ", ") + l.name;
    return s;
}

}  // namespace

Layers Layers::of(std::initializer_list<std::string_view> names) {
    Layers out;
    for (std::string_view n : names) {
        int layer = layers::index(n);
        if (layer < 0) {
            log::error("layer mask: no layer named \"", n, "\"");
            continue;
        }
        // Layers 0 and 3 give 1 | 8 = 9; naming a layer twice changes nothing.
        out.bits |= LayerMask(1) << layer;
    }
    return out;
}

int Layers::nameToLayer(std::string_view name) { return layers::index(name); }

const std::string& Layers::layerToName(int layer) { return layers::name(layer); }

void Codec<Layers>::read(const Json& j, Layers& v, LoadContext& ctx) {
    // A negative number fails this test and is reported below as not being a list.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0)) {
        int64_t bits = j.get<int64_t>();
        if (bits > int64_t(kAllLayers)) ctx.error("a layer mask number must fit in 32 bits, got " + j.dump());
        else v.bits = LayerMask(bits);
        return;
    }
    if (!j.is_array()) {
        ctx.error("expected a layer mask as a list of layer names, got " + j.dump());
        return;
    }
    LayerMask bits = 0;
    for (const Json& e : j) {
        // An entry that is not a string takes the same path as an unknown name.
        int layer = e.is_string() ? layers::index(e.get<std::string>()) : -1;
        if (layer < 0) {
            ctx.error("unknown layer " + e.dump() + " in a layer mask");
            continue;
        }
        bits |= LayerMask(1) << layer;
    }
    v.bits = bits;
}

Json Codec<Layers>::write(const Layers& v, const DumpContext&) {
    Json names = Json::array();
    for (int i = 0; i < layers::kCount; ++i) {
        if (!v.contains(i)) continue;
        // One unnamed bit turns the whole mask into a number, since a list of names would lose
        // that bit on the next load.
        if (layers::name(i).empty()) return v.bits;  // a bit no name stands for: keep the number
        names.push_back(layers::name(i));
    }
    return names;
}

void Codec<AxisLocks>::read(const Json& j, AxisLocks& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int bits = j.get<int>();
        if (bits < 0 || bits > kFreezeAll) ctx.error("axis locks as a number must be 0 to 63, got " + j.dump());
        else v.bits = uint8_t(bits);
        return;
    }
    auto one = [&](const Json& e, uint8_t& bits) {
        uint8_t b = 0;
        if (e.is_string() && lockBits(e.get<std::string>(), b)) {
            // Or-ing lets names overlap: FreezePosition next to FreezePositionX is the same as
            // FreezePosition alone.
            bits |= b;
            return;
        }
        ctx.error("unknown axis lock " + e.dump() + " (known: " + knownLocks() + ")");
    };
    uint8_t bits = 0;
    if (j.is_string()) one(j, bits);
    else if (j.is_array())
        for (const Json& e : j) one(e, bits);
    else {
        ctx.error("expected axis locks as a list of names, got " + j.dump());
        return;
    }
    v.bits = bits;
}

Json Codec<AxisLocks>::write(const AxisLocks& v, const DumpContext&) {
    Json out = Json::array();
    // Only the six single axes at the head of the table are tried, so FreezePosition is written as
    // three names and no locks as an empty list.
    for (int i = 0; i < 6; ++i)
        if (v.bits & kLockNames[i].bits) out.push_back(kLockNames[i].name);
    return out;
}

}  // namespace silk

#pragma once
// Project-wide physics settings: named layers (at most 32) and which pairs of them collide, named tags,
// gravity and when bodies may fall asleep. The game's copy lives in assets/settings/physics.json; scene
// files refer to layers and tags by name only, so the numbers behind the names may change.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace silk {

class PhysicsSettings {
public:
    static constexpr int kMaxLayers = 32;

    // One layer ("Default", colliding with itself) and one tag ("Untagged").
    PhysicsSettings();

    // Reads the settings file format (see assets/settings/physics.json). Every problem is logged with
    // `source` in the message; any problem makes the whole read fail.
    static std::optional<PhysicsSettings> fromJson(std::string_view text, std::string_view source);
    static std::optional<PhysicsSettings> loadFile(const std::string& path);

    // Layers. Adding a layer makes it collide with every layer.
    int addLayer(std::string_view name);  // its index, or -1 (logged) when full, unnamed or taken
    int layerCount() const { return int(layers_.size()); }
    int findLayer(std::string_view name) const;  // -1 when unknown, quietly
    int layer(std::string_view name) const;      // -1 when unknown, logged
    std::string_view layerName(int layer) const;  // empty for an unused index
    // A mask of the named layers; unknown names are logged and left out.
    LayerMask mask(std::initializer_list<std::string_view> names) const;
    LayerMask mask(const std::vector<std::string>& names) const;
    // Every layer except "IgnoreRaycast": what a query uses when the caller names no layers.
    LayerMask defaultRaycastMask() const;

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool collide);
    LayerMask collisionMask(int layer) const;  // the layers this one collides with

    // Tags.
    int addTag(std::string_view name);
    int tagCount() const { return int(tags_.size()); }
    int findTag(std::string_view name) const;
    std::string_view tagName(int tag) const;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // A body slower than both of these for two seconds falls asleep until something touches or moves
    // it. Zero keeps every body awake.
    float sleepSpeed = 0.05f;          // metres per second
    float sleepAngularSpeed = 3.0f;    // degrees per second

private:
    std::vector<std::string> layers_;
    std::vector<std::string> tags_;
    LayerMask matrix_[kMaxLayers] = {};
};

}  // namespace silk

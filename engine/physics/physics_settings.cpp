/*
 * Keeps layers and tags as name lists whose positions are their numbers, and layer collisions as
 * one bit row per layer. Adding a layer switches on its pairs with itself and the earlier ones,
 * and setCollides then changes single pairs; both write the two mirrored bits, so the matrix stays
 * symmetric. loadFile reads the bytes and hands them to fromJson, which fills a fresh object in a
 * fixed order: plain values, then layers and tags, then ignored pairs, which need the layer names
 * in place.
 */
#include "engine/physics/physics_settings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/codec.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace silk {

// Goes through addLayer, so "Default" takes index 0 and its own bit in row 0 is set.
PhysicsSettings::PhysicsSettings() {
    addLayer("Default");
    addTag("Untagged");
}

// The new index is the current list size, so earlier layers keep their numbers. A refused name
// changes nothing.
int PhysicsSettings::addLayer(std::string_view name) {
    if (name.empty()) {
        log::error("physics settings: a layer needs a name");
        return -1;
    }
    if (findLayer(name) >= 0) {
        log::error("physics settings: layer \"", name, "\" is listed twice");
        return -1;
    }
    if (int(layers_.size()) >= kMaxLayers) {
        log::error("physics settings: no room for layer \"", name, "\" (at most ", kMaxLayers, ")");
        return -1;
    }
    int index = int(layers_.size());
    layers_.emplace_back(name);
    // The size check above keeps index at 31 or less, so the shift and the row stay within the
    // matrix. Adding a third layer gives index 2 and bit 4: rows 0 to 2 each gain bit 2, and row 2
    // ends as binary 111.
    LayerMask bit = LayerMask(1) << index;
    for (int i = 0; i <= index; ++i) {
        matrix_[i] |= bit;
        matrix_[index] |= LayerMask(1) << i;
    }
    return index;
}

// Compares names exactly, case included.
int PhysicsSettings::findLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return int(i);
    return -1;
}

int PhysicsSettings::layer(std::string_view name) const {
    int index = findLayer(name);
    if (index < 0) log::error("physics: unknown layer \"", name, "\"");
    return index;
}

// The view points into the stored string, so adding a layer may leave it dangling; copy the name
// to keep it.
std::string_view PhysicsSettings::layerName(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return {};
    return layers_[size_t(layer)];
}

// No names, or none that are known, gives 0. Layers 0 and 3 give 1 | 8 = 9.
LayerMask PhysicsSettings::mask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (std::string_view n : names)
        if (int i = layer(n); i >= 0) m |= LayerMask(1) << i;
    return m;
}

LayerMask PhysicsSettings::mask(const std::vector<std::string>& names) const {
    LayerMask m = 0;
    for (const std::string& n : names)
        if (int i = layer(n); i >= 0) m |= LayerMask(1) << i;
    return m;
}

// Uses the quiet lookup because a project need not have this layer; the mask then stays whole.
// With the layer at index 2, the bit of value 4 is cleared.
LayerMask PhysicsSettings::defaultRaycastMask() const {
    int ignore = findLayer("IgnoreRaycast");
    return ignore < 0 ? kAllLayers : kAllLayers & ~(LayerMask(1) << ignore);
}

// The bound is the matrix size, not the number of named layers: an index in range but unnamed
// reads a zero row or bit and gives false.
bool PhysicsSettings::collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
    return (matrix_[a] >> b) & 1u;
}

// Only named layers can be changed, which keeps the rows and bits of unused indices at zero. For
// layers 1 and 3, row 1 changes bit 3 and row 3 changes bit 1; when a equals b, both writes hit
// the same bit.
void PhysicsSettings::setCollides(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= int(layers_.size()) || b >= int(layers_.size())) {
        log::error("physics settings: no layer pair (", a, ", ", b, ") to change");
        return;
    }
    if (collide) {
        matrix_[a] |= LayerMask(1) << b;
        matrix_[b] |= LayerMask(1) << a;
    } else {
        matrix_[a] &= ~(LayerMask(1) << b);
        matrix_[b] &= ~(LayerMask(1) << a);
    }
}

LayerMask PhysicsSettings::collisionMask(int layer) const {
    if (layer < 0 || layer >= kMaxLayers) return 0;
    return matrix_[layer];
}

// Tags have no upper limit like the layers' because they take no bit in a mask.
int PhysicsSettings::addTag(std::string_view name) {
    if (name.empty()) {
        log::error("physics settings: a tag needs a name");
        return -1;
    }
    if (findTag(name) >= 0) {
        log::error("physics settings: tag \"", name, "\" is listed twice");
        return -1;
    }
    tags_.emplace_back(name);
    return int(tags_.size()) - 1;
}

int PhysicsSettings::findTag(std::string_view name) const {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i] == name) return int(i);
    return -1;
}

std::string_view PhysicsSettings::tagName(int tag) const {
    if (tag < 0 || tag >= int(tags_.size())) return {};
    return tags_[size_t(tag)];
}

namespace {

// A missing key counts as success and leaves out as it was, so the caller's default stands.
bool readNumber(const nlohmann::json& doc, const char* key, float& out, std::string_view source) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number()) {
        log::error(source, ": \"", key, "\" must be a number");
        return false;
    }
    const double v = it->get<double>();
    // Checked as a double before narrowing, so a value too large for a float, such as 1e39, is
    // refused and not converted. The negated form also turns away NaN, which fails both
    // comparisons.
    if (!(v >= 0 && v <= std::numeric_limits<float>::max())) {
        log::error(source, ": \"", key, "\" must be a finite number of at least 0");
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Stops at the first entry that is not a string; names read before it stay in out, so the caller
// must look at the result as well as the list.
bool readNames(const nlohmann::json& doc, const char* key, std::vector<std::string>& out,
               std::string_view source) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        log::error(source, ": \"", key, "\" must be a list of names");
        return false;
    }
    for (const auto& v : *it) {
        if (!v.is_string()) {
            log::error(source, ": \"", key, "\" holds something that is not a name: ", v.dump());
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

}  // namespace

// Only text that does not parse or is not an object returns at once. Later problems clear ok and
// reading goes on, so one run can report several of them.
std::optional<PhysicsSettings> PhysicsSettings::fromJson(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<nlohmann::json> parsed = parseJsonBounded(text, kJsonMaxDepth, error);
    if (!parsed) {
        log::error(source, ": not valid JSON: ", error);
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        log::error(source, ": not a JSON object");
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed;
    static const char* known[] = {"gravity", "sleepSpeed", "sleepAngularSpeed", "layers",
                                  "ignoredCollisions", "tags"};
    bool ok = true;
    // An unknown key is an error, so a misspelt "sleepspeed" is reported and does not silently
    // leave the default in force.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool found = false;
        for (const char* k : known) found |= it.key() == k;
        if (!found) {
            log::error(source, ": unknown setting \"", it.key(), "\"");
            ok = false;
        }
    }

    // The constructor has already added "Default" and "Untagged". Without clearing them, a file
    // listing either name would be refused as a repeat, and its first layer would not get index 0.
    PhysicsSettings s;
    s.layers_.clear();
    s.tags_.clear();
    for (LayerMask& row : s.matrix_) row = 0;

    if (auto g = doc.find("gravity"); g != doc.end()) {
        float v[3] = {0, 0, 0};
        bool finite = g->is_array() && g->size() == 3;
        // The loop condition tests finite first, so elements are indexed only once the value is
        // known to be an array of three.
        for (size_t i = 0; finite && i < 3; ++i) finite = Codec<float>::finite((*g)[i], v[i]);
        if (!finite) {
            log::error(source, ": \"gravity\" must be [x, y, z] of finite numbers");
            ok = false;
        } else {
            s.gravity = {v[0], v[1], v[2]};
        }
    }
    // The &= form still calls the reader when ok is already false; && would skip it and lose its
    // message.
    ok &= readNumber(doc, "sleepSpeed", s.sleepSpeed, source);
    ok &= readNumber(doc, "sleepAngularSpeed", s.sleepAngularSpeed, source);

    std::vector<std::string> layers, tags;
    ok &= readNames(doc, "layers", layers, source);
    ok &= readNames(doc, "tags", tags, source);
    // A missing or empty list falls back to the constructor's name.
    if (layers.empty()) layers.push_back("Default");
    if (tags.empty()) tags.push_back("Untagged");
    for (const std::string& name : layers) {
        // Tests what addLayer would refuse, so the message can name the source and the call below
        // needs no check of its result. Names are compared with those already added, so the second
        // of two equal names is the one reported.
        if (name.empty() || s.findLayer(name) >= 0 || s.layerCount() >= kMaxLayers) {
            log::error(source, ": layer \"", name, "\" is empty, repeated or beyond the ", kMaxLayers, " layers");
            ok = false;
            continue;
        }
        s.addLayer(name);
    }
    for (const std::string& name : tags) {
        if (name.empty() || s.findTag(name) >= 0) {
            log::error(source, ": tag \"", name, "\" is empty or repeated");
            ok = false;
            continue;
        }
        s.addTag(name);
    }

    if (auto ig = doc.find("ignoredCollisions"); ig != doc.end()) {
        if (!ig->is_array()) {
            log::error(source, ": \"ignoredCollisions\" must be a list of [layer, layer] pairs");
            ok = false;
        } else {
            for (const auto& pair : *ig) {
                // The order matters: the array and size tests must pass before pair[0] and pair[1]
                // are read.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    log::error(source, ": \"ignoredCollisions\" entry ", pair.dump(),
                               " is not a [layer, layer] pair");
                    ok = false;
                    continue;
                }
                // "*" stands for every layer.
                std::string a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
                // The wildcard is -2 because findLayer already uses -1 for an unknown name.
                int ia = a == "*" ? -2 : s.findLayer(a);
                int ib = b == "*" ? -2 : s.findLayer(b);
                if (ia == -1 || ib == -1) {
                    log::error(source, ": \"ignoredCollisions\" names unknown layer \"", ia == -1 ? a : b,
                               "\"");
                    ok = false;
                    continue;
                }
                // With three layers and the pair "*" and layer 1, x runs over 0, 1 and 2 while y
                // stays at 1, so layer 1 stops colliding with every layer, itself included.
                // Clearing a pair twice does no harm.
                for (int x = 0; x < s.layerCount(); ++x) {
                    if (ia != -2 && x != ia) continue;
                    for (int y = 0; y < s.layerCount(); ++y) {
                        if (ib != -2 && y != ib) continue;
                        s.setCollides(x, y, false);
                    }
                }
            }
        }
    }
    if (!ok) return std::nullopt;
    return s;
}

std::optional<PhysicsSettings> PhysicsSettings::loadFile(const std::string& path) {
    // Opening a stream is not required to set errno, so it is zeroed first; otherwise a value left
    // by an earlier call could be logged as the reason.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("physics settings: cannot open ", path, ": ", errno ? std::strerror(errno) : "unknown reason");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts no characters, which sets the fail state on text, but str() still
    // returns an empty string for fromJson to judge.
    text << in.rdbuf();
    return fromJson(text.str(), path);
}

}  // namespace silk

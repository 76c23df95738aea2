/*
 * Keeps one process-wide table of layer names, built with its defaults on first use and searched
 * in slot order, so the lowest slot wins when two share a name.
 */
#include "engine/core/layers.h"

#include <array>

namespace silk::layers {
namespace {
std::array<std::string, kCount>& table() {
    static std::array<std::string, kCount> t = [] {
        std::array<std::string, kCount> a{};
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "IgnoreRaycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return t;
}
const std::string kNone;
}  // namespace

int index(std::string_view n) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (n.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == n) return i;
    return -1;
}

const std::string& name(int layer) { return layer >= 0 && layer < kCount ? table()[layer] : kNone; }

void setName(int layer, std::string n) {
    if (layer >= 0 && layer < kCount) table()[layer] = std::move(n);
}

}  // namespace silk::layers

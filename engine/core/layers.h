#pragma once
// Layer names (32 slots). Physics fills them from its settings file; scene files name layers.

#include <string>
#include <string_view>

namespace silk::layers {

inline constexpr int kCount = 32;

// The layer of a name, or -1.
int index(std::string_view name);
// The name of a layer ("" for an unnamed slot).
const std::string& name(int layer);
void setName(int layer, std::string name);

}  // namespace silk::layers

#pragma once
// One number for the state of a run, to tell two runs apart at the first frame they part: every
// object's name, active flag and transform, every body's pose and velocity, the animators' states
// and the clock, in the order the scenes hold them, a digest of all the input applied so far (so a
// changed input changes it even where the game took no notice), and then whatever the game adds (its
// globals and save bytes). 64-bit FNV-1a over the exact bits, printed as 16 hex digits.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace silk {

class StateHash {
public:
    void add(const void* data, std::size_t size);
    void add(std::string_view text);
    void add(float v);
    void add(double v);
    void add(std::uint64_t v);
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    std::uint64_t value() const { return h_; }
    std::string hex() const;

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// `game` (may be empty): the game's own state as bytes.
std::string stateHash(const World& world, const std::function<std::string()>& game);

}  // namespace silk

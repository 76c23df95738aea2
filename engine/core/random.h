#pragma once
// A small seeded generator (xoshiro128**), so a run with the same seed repeats exactly on every machine.

#include <cstdint>

namespace silk {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EED5EEDull) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint32_t next();
    // Uniform integer in [min, max); min when the range is empty.
    int range(int min, int max);
    // Uniform float in [min, max].
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }

    // The generator game code draws from; the world reseeds it so runs repeat.
    static Random& shared();

private:
    uint32_t s_[4];
};

}  // namespace silk

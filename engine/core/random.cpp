/*
 * Expands a 64-bit seed into four words of state, which every draw advances by one step, so the
 * order and number of draws decide all later values.
 */
#include "engine/core/random.h"

namespace silk {

namespace {
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
    // Each call moves `seed` on, so a and b differ and the state can't be all zero, where the
    // generator would stick.
    uint64_t a = splitMix(seed), b = splitMix(seed);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened first, so INT_MIN to INT_MAX doesn't overflow. For [-2, 3) the span is 5, and a draw
    // of 0x80000000 gives -2 + 2 = 0.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

float Random::range(float min, float max) {
    // 24 bits fit a float exactly; the top draw gives t = 1.
    float t = static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

Random& Random::shared() {
    static Random r;
    return r;
}

}  // namespace silk

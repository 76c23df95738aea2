#pragma once
// Keyframed curves: cubic Hermite between keys, clamped to the first and last key outside them.

#include <vector>

namespace silk {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    static Curve constant(float value);
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    bool operator==(const Curve& o) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace silk

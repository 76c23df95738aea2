#pragma once
// A light on an object. The first enabled directional light is the sun (it shines along the object's
// forward axis and may cast shadows); spot and point lights shine from the object's position, and the
// four nearest the camera are lit each frame. A scene with no directional light has ambient light only.

#include "engine/core/describe.h"

namespace silk {

enum class LightType : uint8_t { Directional, Spot, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // spot and point
    float spotAngle = 40.0f;  // full cone, degrees
    bool shadows = true;      // the sun only

    static void describe(Describe<Light>& d);
};

}  // namespace silk

SILK_ENUM(silk::LightType, "Directional", "Spot", "Point");

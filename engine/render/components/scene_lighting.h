#pragma once
// The look of a scene around its lights: ambient light, fog, the sky and shadow settings. One per scene;
// the first enabled one counts, and without one the renderer's defaults apply.

#include "engine/core/describe.h"
#include "engine/render/frame.h"

namespace silk {

class SceneLighting : public Component {
public:
    Color ambientSky = Ambient{}.sky;
    Color ambientGround = Ambient{}.ground;
    float ambientIntensity = Ambient{}.intensity;

    FogMode fog = Fog{}.mode;
    bool fogFromSky = Fog{}.skyColor;  // fade into the sky's horizon colour instead of fogColor
    Color fogColor = Fog{}.color;
    float fogStart = Fog{}.start;
    float fogEnd = Fog{}.end;
    float fogDensity = Fog{}.density;

    bool skyGradient = Sky{}.gradient;
    Color skyTop = Sky{}.top;
    Color skyHorizon = Sky{}.horizon;
    Color skyBottom = Sky{}.bottom;

    bool shadows = ShadowSettings{}.enabled;
    float shadowDistance = ShadowSettings{}.distance;
    float shadowStrength = ShadowSettings{}.strength;

    static void describe(Describe<SceneLighting>& d);

    void apply(Frame& frame) const;
};

}  // namespace silk

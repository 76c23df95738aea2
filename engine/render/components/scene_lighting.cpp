/*
 * Supplies the ambient, fog, sky and shadow values that a frame is drawn with. The describe step
 * binds the component's fields to string keys, and apply() then copies their current values into
 * the frame, leaving the component unchanged.
 */
#include "engine/render/components/scene_lighting.h"

#include "engine/render/components/render_enums.h"

namespace silk {

SILK_COMPONENT(SceneLighting);

void SceneLighting::describe(Describe<SceneLighting>& d) {
    d.field("ambientSky", &SceneLighting::ambientSky);
    d.field("ambientGround", &SceneLighting::ambientGround);
    d.field("ambientIntensity", &SceneLighting::ambientIntensity);
    d.field("fog", &SceneLighting::fog);
    d.field("fogFromSky", &SceneLighting::fogFromSky);
    d.field("fogColor", &SceneLighting::fogColor);
    d.field("fogStart", &SceneLighting::fogStart);
    d.field("fogEnd", &SceneLighting::fogEnd);
    d.field("fogDensity", &SceneLighting::fogDensity);
    d.field("skyGradient", &SceneLighting::skyGradient);
    d.field("skyTop", &SceneLighting::skyTop);
    d.field("skyHorizon", &SceneLighting::skyHorizon);
    d.field("skyBottom", &SceneLighting::skyBottom);
    d.field("shadows", &SceneLighting::shadows);
    d.field("shadowDistance", &SceneLighting::shadowDistance);
    d.field("shadowStrength", &SceneLighting::shadowStrength);
}

// Ambient, sky and shadows are replaced whole, and their braces fill by position: swapping two
// colours would still compile but light the scene wrongly. Fog is set member by member.
void SceneLighting::apply(Frame& f) const {
    f.ambient = {ambientSky, ambientGround, ambientIntensity};
    f.fog.mode = fog;
    f.fog.skyColor = fogFromSky;
    f.fog.color = fogColor;
    f.fog.start = fogStart;
    f.fog.end = fogEnd;
    f.fog.density = fogDensity;
    f.sky = {skyGradient, skyTop, skyHorizon, skyBottom};
    f.shadows = {shadows, shadowDistance, shadowStrength};
}

}  // namespace silk

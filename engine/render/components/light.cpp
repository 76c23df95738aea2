/*
 * Registers the light component and lists the fields scene files can set; it does no lighting
 * itself.
 */
#include "engine/render/components/light.h"

namespace silk {

SILK_COMPONENT(Light);

void Light::describe(Describe<Light>& d) {
    d.field("type", &Light::type);
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("range", &Light::range);
    d.field("spotAngle", &Light::spotAngle);
    d.field("shadows", &Light::shadows);
}

}  // namespace silk

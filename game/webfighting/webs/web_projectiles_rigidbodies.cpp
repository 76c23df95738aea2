/*
 * Registers the fields of a plain record that WebProjectile fills in record, reads in act, tie and
 * cleanUp, and then empties of its bodies.
 */
#include "game/webfighting/webs/web_projectiles_rigidbodies.h"

#include "engine/physics/components/rigidbody.h"

SILK_COMPONENT(WebProjectilesRigidbodies);

void WebProjectilesRigidbodies::describe(silk::Describe<WebProjectilesRigidbodies>& d) {
    d.field("webRigidbody1", &WebProjectilesRigidbodies::webRigidbody1);
    d.field("webRigidbody2", &WebProjectilesRigidbodies::webRigidbody2);
    d.field("web1", &WebProjectilesRigidbodies::web1);
    d.field("web2", &WebProjectilesRigidbodies::web2);
}

/*
 * Switches one object on or off: both operations go through subject(), which falls back to the
 * component's own object when target gives null.
 */
#include "game/screens/object_switch.h"

SILK_COMPONENT(ObjectSwitch);

void ObjectSwitch::describe(silk::Describe<ObjectSwitch>& d) {
    d.field("target", &ObjectSwitch::target);
    d.op("Show", &ObjectSwitch::Show);
    d.op("Hide", &ObjectSwitch::Hide);
}

silk::GameObject& ObjectSwitch::subject() const {
    silk::GameObject* g = target.get();
    return g ? *g : gameObject();
}

void ObjectSwitch::Show() { subject().setActive(true); }
void ObjectSwitch::Hide() { subject().setActive(false); }

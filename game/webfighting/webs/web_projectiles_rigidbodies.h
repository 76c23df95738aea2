#pragma once
// What one web's two ends stuck to, in the order they stuck: the first end waits here for the second,
// and the web acts once both are in.

#include "engine/core/describe.h"

namespace silk {
class Rigidbody;
}

class WebProjectilesRigidbodies : public silk::Component {
public:
    silk::Ref<silk::Rigidbody> webRigidbody1;
    silk::Ref<silk::Rigidbody> webRigidbody2;
    silk::Ref<silk::GameObject> web1;
    silk::Ref<silk::GameObject> web2;

    static void describe(silk::Describe<WebProjectilesRigidbodies>& d);
};

// The owner half of reference_elsewhere_test.cpp: the component type which that file's reference field
// only declares, registered here as the type's own .cpp registers it.
#include "engine/core/describe.h"

class FarParent : public silk::Component {
public:
    int children = 0;
    static void describe(silk::Describe<FarParent>& d) { d.field("children", &FarParent::children); }
};
SILK_COMPONENT(FarParent);
SILK_COMPONENT_REFERRED(FarParent);

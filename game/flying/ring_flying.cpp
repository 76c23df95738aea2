/*
 * Marks a ring as flown through by swapping its material and switching on its effect; either part
 * may be unset, and repeating the call sets the same state again.
 */
#include "game/flying/ring_flying.h"

#include "engine/render/components/mesh_renderer.h"

SILK_COMPONENT(RingFlying);

void RingFlying::describe(silk::Describe<RingFlying>& d) {
    d.field("_meshRenderer", &RingFlying::_meshRenderer);
    d.field("_activatedMaterial", &RingFlying::_activatedMaterial);
    d.field("_fx", &RingFlying::_fx);
    d.op("Activate", &RingFlying::Activate);
}

void RingFlying::Activate() {
    // The autoplay counts passed rings by comparing the renderer's material with this one.
    if (silk::MeshRenderer* renderer = _meshRenderer.get()) renderer->setMaterial(_activatedMaterial);
    if (silk::GameObject* fx = _fx.get()) fx->setActive(true);
}

#pragma once
// A speed ring. Its trigger throws the hero forward (he does that himself when he enters it); the ring
// only changes its look and shows its effect.

#include "engine/core/describe.h"
#include "engine/render/components/material_asset.h"

namespace silk {
class MeshRenderer;
}

class RingFlying : public silk::Component {
public:
    silk::Ref<silk::MeshRenderer> _meshRenderer;
    silk::Asset<silk::MaterialAsset> _activatedMaterial;
    silk::Ref<silk::GameObject> _fx;

    static void describe(silk::Describe<RingFlying>& d);

    void Activate();
};

#pragma once
// The primitive shapes a mesh renderer, a mesh file or a rig part can be made of. Sizes are full
// extents; every shape is centred on the origin (a cone's base sits half its height below).

#include "engine/core/codec.h"
#include "engine/render/mesh.h"

namespace silk {

enum class MeshShape : uint8_t { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// The shape at `size`. A plane lies in XZ and ignores y; a quad stands in XY facing -Z and ignores z.
MeshData buildShape(MeshShape shape, Vector3 size, Color color = Color::white());

// Shapes are shared between renderers as one mesh scaled per draw. Only a capsule's mesh depends on
// its proportions (its caps must stay round), so `variant` tells capsules of different slenderness apart.
struct SharedShape {
    int variant = 0;
    float height = 1;  // of the shared capsule mesh, whose radius is 0.5
    Vector3 scale{1, 1, 1};
};
SharedShape sharedShape(MeshShape shape, Vector3 size);
MeshData buildSharedShape(MeshShape shape, const SharedShape& s);

}  // namespace silk

SILK_ENUM(silk::MeshShape, "None", "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad");

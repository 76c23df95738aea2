/*
 * Builds the primitive meshes either baked at a given size and colour, or at a standard size with
 * a separate scale so that renderers of different sizes can share one. sharedShape() splits a size
 * into the mesh variant and its scale, and buildSharedShape() makes that mesh. buildShape() goes
 * through the same pair for a capsule, so both routes give the same proportions.
 */
#include "engine/render/components/mesh_shape.h"

#include <algorithm>
#include <cmath>

namespace silk {

namespace {
// Low-poly, to match the look, yet round enough up close.
constexpr int kSegments = 16, kRings = 12, kCapRings = 4;
}  // namespace

MeshData buildShape(MeshShape shape, Vector3 size, Color color) {
    switch (shape) {
        case MeshShape::None: return {};
        case MeshShape::Box: return shapes::box(size, color);
        case MeshShape::Plane: return shapes::plane(size.x, size.z, 1, color);
        case MeshShape::Quad: return shapes::quad(size.x, size.y, color);
        case MeshShape::Capsule: {
            SharedShape s = sharedShape(shape, size);
            MeshData m = buildSharedShape(shape, s);
            MeshData out;
            out.append(m, Matrix4::scale(s.scale), color);
            return out;
        }
        default: {
            // Sphere, cylinder and cone are made at unit size and stretched, so unequal sizes give
            // ellipsoids and oval sections.
            MeshData unit = buildSharedShape(shape, SharedShape{});
            MeshData out;
            out.append(unit, Matrix4::scale(size), color);
            return out;
        }
    }
}

SharedShape sharedShape(MeshShape shape, Vector3 size) {
    SharedShape s;
    switch (shape) {
        case MeshShape::Plane: s.scale = {size.x, 1, size.z}; break;
        case MeshShape::Quad: s.scale = {size.x, size.y, 1}; break;
        case MeshShape::Capsule: {
            // A capsule as wide as the larger of x and z; its length in widths, to a sixteenth.
            float width = std::max(std::max(size.x, size.z), 1e-4f);
            // Never below 1, where the capsule is as tall as it is wide. A size of (0.5, 2, 0.5)
            // has ratio 4, which gives variant 64, height 4 and a scale of 0.5 on each axis.
            float ratio = std::max(1.0f, size.y / width);
            s.variant = static_cast<int>(std::lround(ratio * 16.0f));
            s.height = s.variant / 16.0f;
            // Dividing by the rounded height keeps the full height right: 1.7 tall and 1 wide
            // gives variant 27, height 1.6875 and a y scale of about 1.007.
            s.scale = {size.x, size.y / s.height, size.z};
            break;
        }
        default: s.scale = size; break;
    }
    return s;
}

MeshData buildSharedShape(MeshShape shape, const SharedShape& s) {
    switch (shape) {
        case MeshShape::None: return {};
        case MeshShape::Box: return shapes::box();
        case MeshShape::Sphere: return shapes::sphere(0.5f, kSegments, kRings);
        case MeshShape::Capsule: return shapes::capsule(0.5f, s.height, kSegments, kCapRings);
        case MeshShape::Cylinder: return shapes::cylinder(0.5f, 1.0f, kSegments);
        case MeshShape::Cone: {
            MeshData m;
            m.append(shapes::cone(0.5f, 1.0f, kSegments), Matrix4::translation({0, -0.5f, 0}));
            return m;
        }
        case MeshShape::Plane: return shapes::plane(1, 1);
        case MeshShape::Quad: return shapes::quad(1, 1);
    }
    return {};
}

}  // namespace silk

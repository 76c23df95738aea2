#pragma once
// Mesh data on the CPU side and the procedural shapes the game's low-poly art is built from.
// Triangles wind clockwise seen from their front (left-handed space), so for a triangle (a, b, c)
// cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <vector>

#include "engine/core/matrix4.h"
#include "engine/render/types.h"

namespace silk {

struct Vertex {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    Vector2 uv;
    Color32 color;  // multiplied with the material colour, so one merged mesh can carry a palette
};

// The bones that move a vertex of a skinned mesh, with weights out of 255 that add up to 255.
struct SkinWeights {
    uint8_t bone[4] = {0, 0, 0, 0};
    uint8_t weight[4] = {255, 0, 0, 0};
};

struct Bounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SkinWeights> skin;  // empty, or one per vertex: drawn only as a skinned draw

    size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;
    void clear() {
        vertices.clear();
        indices.clear();
        skin.clear();
    }
    // Adds `other` moved by `transform`, its vertex colours multiplied by `tint`. A mirroring transform
    // flips the winding so the copy still faces outwards.
    void append(const MeshData& other, const Matrix4& transform = Matrix4::identity(),
                Color tint = Color::white());
    // Every vertex colour set to `color` (the shapes below come out white unless given one).
    void setColor(Color color);
};

// Shapes centred on the origin unless noted; sizes in metres, `segments` around the Y axis.
namespace shapes {
MeshData box(Vector3 size = Vector3::one(), Color color = Color::white());
MeshData sphere(float radius = 0.5f, int segments = 24, int rings = 16, Color color = Color::white());
// Along Y; `height` includes both caps (at least 2 × radius).
MeshData capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 6,
                 Color color = Color::white());
MeshData cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16, Color color = Color::white());
// Base centred on the origin, apex at +Y height.
MeshData cone(float radius = 0.5f, float height = 1.0f, int segments = 16, Color color = Color::white());
// In the XZ plane facing +Y, split into subdivisions × subdivisions cells.
MeshData plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1, Color color = Color::white());
// In the XY plane facing -Z, so a camera looking along +Z sees its front.
MeshData quad(float width = 1.0f, float height = 1.0f, Color color = Color::white());
}  // namespace shapes

}  // namespace silk

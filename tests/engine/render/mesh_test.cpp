/*
 * Checks the geometry of the built-in shapes: which way triangles face, how far each shape reaches
 * and how colours are stored. shapeCases() pairs each shape with its expected corners, and the
 * first two Shapes tests walk that table. The last test merges two boxes, one of them mirrored,
 * and repeats the facing check on the result.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

namespace silk {
namespace {

struct ShapeCase {
    const char* name;
    MeshData mesh;
    Vector3 min, max;
};

// A capsule's height includes its caps: radius 0.5 and height 3 span -1.5 to 1.5. The cone stands
// on its base at y = 0, while the others are centred on the origin.
std::vector<ShapeCase> shapeCases() {
    return {
        {"box", shapes::box({2, 1, 4}), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"sphere", shapes::sphere(0.5f), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", shapes::capsule(0.5f, 3), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"cylinder", shapes::cylinder(1, 2), {-1, -1, -1}, {1, 1, 1}},
        {"cone", shapes::cone(0.5f, 2), {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
        {"plane", shapes::plane(4, 6, 3), {-2, 0, -3}, {2, 0, 3}},
        {"quad", shapes::quad(2, 1), {-1, -0.5f, 0}, {1, 0.5f, 0}},
    };
}

// Every triangle must wind clockwise seen from the side its normals face: cross(b - a, c - a) agrees
// with them. A flipped shape would be culled away and show its inside.
TEST(Shapes, TrianglesFaceWhereTheirNormalsPoint) {
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vertex& a = m.vertices.at(m.indices[i]);
            const Vertex& b = m.vertices.at(m.indices[i + 1]);
            const Vertex& d = m.vertices.at(m.indices[i + 2]);
            Vector3 face = Vector3::cross(b.position - a.position, d.position - a.position);
            // Triangles squeezed to no area have no facing, so their cross product says nothing.
            if (face.length() < 1e-7f) continue;  // the pole rows of round shapes
            // On round shapes the three corners have different normals, so the face is compared
            // with their sum.
            Vector3 n = a.normal + b.normal + d.normal;
            ASSERT_GT(Vector3::dot(face, n), 0) << "triangle " << i / 3;
        }
        for (const Vertex& v : m.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f);
    }
}

TEST(Shapes, BoundsMatchTheirSize) {
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        Bounds b = c.mesh.bounds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], 1e-4f);
            EXPECT_NEAR(b.max[k], c.max[k], 1e-4f);
        }
    }
}

TEST(Shapes, ColourIsBakedIntoVertices) {
    MeshData m = shapes::sphere(1, 8, 4, Color::red());
    for (const Vertex& v : m.vertices) EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
}

TEST(MeshData, AppendMovesTintsAndKeepsFacingUnderMirroring) {
    MeshData merged;
    merged.append(shapes::box(), Matrix4::translation({5, 0, 0}), Color(0, 1, 0));
    // Scaling X by -1 reverses the winding, so append() has to turn the triangles back for the
    // facing check below to pass. No tint is given, so this box stays white.
    merged.append(shapes::box(), Matrix4::trs({-5, 0, 0}, Quaternion::identity(), {-1, 1, 1}));
    // Each box has 24 vertices, four for each of its six faces, so the second one starts at index
    // 24.
    ASSERT_EQ(merged.vertices.size(), 48u);
    EXPECT_NEAR(merged.bounds().min.x, -5.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds().max.x, 5.5f, 1e-4f);
    EXPECT_EQ(merged.vertices[0].color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(merged.vertices[24].color, (Color32{255, 255, 255, 255}));
    for (size_t i = 0; i < merged.indices.size(); i += 3) {
        const Vertex& a = merged.vertices[merged.indices[i]];
        const Vertex& b = merged.vertices[merged.indices[i + 1]];
        const Vertex& c = merged.vertices[merged.indices[i + 2]];
        Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
        // Box faces are flat, so one corner's normal stands for the whole triangle.
        ASSERT_GT(Vector3::dot(face, a.normal), 0) << "triangle " << i / 3;
        // Normals still point out of each box.
        Vector3 centre{a.position.x > 0 ? 5.0f : -5.0f, 0, 0};
        ASSERT_GT(Vector3::dot(a.normal, a.position - centre), 0);
    }
}

}  // namespace
}  // namespace silk

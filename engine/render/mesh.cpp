/*
 * Builds triangle meshes from a few generators and merges or recolours them. Flat faces and
 * surfaces of revolution both go through one grid builder that fixes the winding, and round caps
 * are added as triangle fans. Each generator offsets its indices by the vertices already present,
 * so several parts can go into one mesh. The colour is applied last, once all the parts are in.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <functional>

namespace silk {

Bounds MeshData::bounds() const {
    // An empty mesh gives default bounds. Otherwise the box starts at the first vertex, not at
    // zero, or a mesh lying between 5 and 6 would stretch back to the origin.
    if (vertices.empty()) return {};
    Bounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = Vector3::min(b.min, v.position);
        b.max = Vector3::max(b.max, v.position);
    }
    return b;
}

void MeshData::append(const MeshData& other, const Matrix4& transform, Color tint) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2,
    // 1, 1), the normal direction (1, 1, 0) becomes (0.5, 1, 0) before it is normalized. A
    // transform with a zero scale has no inverse.
    Matrix4 normalMatrix = transform.inverse().transposed();
    bool tinted = !(tint == Color::white());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = transform.transformPoint(v.position);
        v.normal = normalMatrix.transformDirection(v.normal).normalized();
        if (tinted) {
            Color c{v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f};
            v.color = toColor32(c * tint);
        }
        vertices.push_back(v);
    }
    // The determinant's sign tells an odd number of mirrored axes from an even one. Scale (-1, 1,
    // 1) gives -1, so triangle (0, 1, 2) is stored as (0, 2, 1); mirroring two axes gives +1 and
    // keeps the order.
    bool mirrored = transform.determinant() < 0;
    indices.reserve(indices.size() + other.indices.size());
    // Indices left over after the last whole triangle are dropped: 7 indices copy as two
    // triangles.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
}

void MeshData::setColor(Color color) {
    Color32 c = toColor32(color);
    for (Vertex& v : vertices) v.color = c;
}

namespace shapes {
namespace {

// A rows × cols lattice of vertices from `at(row, col)`; rows run top to bottom and columns left to
// right as seen from the front, which fixes the winding of the cells.
void lattice(MeshData& mesh, int rows, int cols, const std::function<Vertex(int, int)>& at) {
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) mesh.vertices.push_back(at(r, c));
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            // In each cell a is top left, b top right, d below a and e below b, so both triangles
            // run clockwise from the front. With 3 columns and base 0, the cell at row 1, column 0
            // has a = 3, b = 4, d = 6, e = 7.
            uint32_t a = base + r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
}

// A flat rectangle facing `n`, with `v` its up direction: `halfU`/`halfV` are half sizes.
void face(MeshData& mesh, Vector3 center, Vector3 n, Vector3 v, float halfU, float halfV, int cells = 1) {
    // Both n and v must be unit length and perpendicular, since u scales the half width directly.
    // For n = (0, 0, -1) and v = (0, 1, 0) this gives (1, 0, 0).
    Vector3 u = Vector3::cross(n, v);  // the viewer's right when looking at the front
    lattice(mesh, cells + 1, cells + 1, [&](int r, int c) {
        // Row 0 is the top edge, so fv falls from 1 to 0 as the rows go down.
        float fu = static_cast<float>(c) / cells, fv = 1.0f - static_cast<float>(r) / cells;
        Vertex vert;
        vert.position = center + u * ((fu * 2 - 1) * halfU) + v * ((fv * 2 - 1) * halfV);
        vert.normal = n;
        vert.uv = {fu, fv};
        return vert;
    });
}

// A disc at height y facing up (+Y) or down.
void disc(MeshData& mesh, float radius, float y, bool up, int segments) {
    uint32_t center = static_cast<uint32_t>(mesh.vertices.size());
    Vector3 n{0, up ? 1.0f : -1.0f, 0};
    mesh.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}, {}});
    // The ring's first point is repeated at the end, so the last triangle can use a + 1 without
    // wrapping: 16 segments make 17 ring vertices plus the centre.
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * s / segments;
        float cx = std::cos(phi), sz = std::sin(phi);
        mesh.vertices.push_back({{cx * radius, y, sz * radius}, n, {0.5f + cx * 0.5f, 0.5f + sz * 0.5f}, {}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = center + 1 + s, b = a + 1;
        // Around +Y the angle turns clockwise seen from below.
        if (up) mesh.indices.insert(mesh.indices.end(), {center, b, a});
        else mesh.indices.insert(mesh.indices.end(), {center, a, b});
    }
}

// A surface of revolution about Y from a profile of (radius, y, normal radius, normal y) rows, top first.
struct ProfilePoint {
    // The normal parts need not be unit length because revolve normalizes them; v is the vertical
    // texture coordinate.
    float radius, y, nr, ny, v;
};
void revolve(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    // The extra column lies on top of the first but has u = 1 instead of 0, so a texture closes at
    // the seam rather than running backwards across the last segment.
    lattice(mesh, static_cast<int>(profile.size()), segments + 1, [&](int r, int c) {
        const ProfilePoint& p = profile[r];
        float phi = 2 * kPi * c / segments;
        float cx = std::cos(phi), sz = std::sin(phi);
        Vertex vert;
        vert.position = {cx * p.radius, p.y, sz * p.radius};
        vert.normal = Vector3{cx * p.nr, p.ny, sz * p.nr}.normalized();
        vert.uv = {static_cast<float>(c) / segments, p.v};
        return vert;
    });
}

MeshData finish(MeshData mesh, Color color) {
    if (!(color == Color::white())) mesh.setColor(color);
    return mesh;
}

}  // namespace

MeshData box(Vector3 size, Color color) {
    MeshData m;
    Vector3 h = size * 0.5f;
    // Every side gets its own four vertices, 24 in all, because shared corners could not hold
    // three different flat normals. On the X sides the width runs along Z, hence h.z before h.y.
    face(m, {h.x, 0, 0}, Vector3::right(), Vector3::up(), h.z, h.y);
    face(m, {-h.x, 0, 0}, Vector3::left(), Vector3::up(), h.z, h.y);
    face(m, {0, 0, h.z}, Vector3::forward(), Vector3::up(), h.x, h.y);
    face(m, {0, 0, -h.z}, Vector3::back(), Vector3::up(), h.x, h.y);
    face(m, {0, h.y, 0}, Vector3::up(), Vector3::forward(), h.x, h.z);
    face(m, {0, -h.y, 0}, Vector3::down(), Vector3::back(), h.x, h.z);
    return finish(std::move(m), color);
}

MeshData sphere(float radius, int segments, int rings, Color color) {
    // Three segments and two rings (pole, equator, pole) are the least that enclose a volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * r / rings;
        float s = std::sin(theta), c = std::cos(theta);
        // Sine and cosine of theta serve as both the scaled position and the unit normal. At the
        // poles the radius is zero, so the whole row falls on one point.
        profile.push_back({s * radius, c * radius, s, c, 1.0f - static_cast<float>(r) / rings});
    }
    MeshData m;
    revolve(m, profile, segments);
    return finish(std::move(m), color);
}

MeshData capsule(float radius, float height, int segments, int capRings, Color color) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // This is half the straight wall: height 2 and radius 0.5 leave 0.5. A height below twice the
    // radius clamps to 0 and the result is a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);
    float total = 2 * (half + radius);
    std::vector<ProfilePoint> profile;
    // The top cap covers theta from 0 to 90 degrees and the bottom one 90 to 180. Both include the
    // equator row, and the cells joining those two rows form the straight wall.
    for (int top = 1; top >= 0; --top) {
        for (int r = 0; r <= capRings; ++r) {
            float theta = kPi * 0.5f * (top ? r : r + capRings) / capRings;
            float s = std::sin(theta), c = std::cos(theta);
            float y = c * radius + (top ? half : -half);
            // Texture v follows height rather than angle, from 1 at the top pole to 0 at the
            // bottom one.
            profile.push_back({s * radius, y, s, c, (y + half + radius) / total});
        }
    }
    MeshData m;
    revolve(m, profile, segments);
    return finish(std::move(m), color);
}

MeshData cylinder(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData m;
    // The wall's normals are horizontal, so the discs bring their own rim vertices and the edge
    // stays sharp.
    revolve(m, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);
    disc(m, radius, h, true, segments);
    disc(m, radius, -h, false, segments);
    return finish(std::move(m), color);
}

MeshData cone(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    // The side normal leans up by the slope; the apex row repeats per segment so each keeps its own.
    float len = std::sqrt(radius * radius + height * height);
    // For radius 3 and height 4, len is 5 and the normal is (0.8, 0.6), perpendicular to the slope
    // (3, -4).
    float nr = height / len, ny = radius / len;
    MeshData m;
    revolve(m, {{0, height, nr, ny, 1}, {radius, 0, nr, ny, 0}}, segments);
    disc(m, radius, 0, false, segments);
    return finish(std::move(m), color);
}

MeshData plane(float width, float depth, int subdivisions, Color color) {
    MeshData m;
    // With up as the normal and forward as v, texture u grows along +X and v along +Z.
    face(m, Vector3::zero(), Vector3::up(), Vector3::forward(), width * 0.5f, depth * 0.5f,
         std::max(subdivisions, 1));
    return finish(std::move(m), color);
}

MeshData quad(float width, float height, Color color) {
    MeshData m;
    face(m, Vector3::zero(), Vector3::back(), Vector3::up(), width * 0.5f, height * 0.5f);
    return finish(std::move(m), color);
}

}  // namespace shapes
}  // namespace silk

/*
 * Turns a box, a plane or a given triangle list into one shared TriangleMesh, which buildShape()
 * hands to the base. The mesh is built when first asked for and cached in built_. Each setter
 * drops that cache before calling shapeChanged(), since the rebuild would otherwise read the old
 * triangles.
 */
#include "engine/physics/components/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace silk {

SILK_COMPONENT(MeshCollider);

namespace {

std::shared_ptr<TriangleMesh> boxMesh(Vector3 size) {
    auto m = std::make_shared<TriangleMesh>();
    Vector3 h = size * 0.5f;
    // The bits of i pick the corner's signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // (+x, -y, +z), and the face table relies on this numbering.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Two triangles per face; the winding does not matter, the faces are met from both sides.
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Splits each quad along the diagonal from its first to its third corner: {0, 1, 3, 2} gives
    // triangles 0, 1, 3 and 0, 3, 2. The corners must therefore be listed in order around the
    // face.
    for (const auto& f : faces) m->indices.insert(m->indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

// Only x and z of the size count: {40, 0, 40} gives corners at plus and minus 20 with y at 0.
std::shared_ptr<TriangleMesh> planeMesh(Vector3 size) {
    auto m = std::make_shared<TriangleMesh>();
    float x = size.x * 0.5f, z = size.z * 0.5f;
    m->vertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.base<Collider>();
    d.field("shape", &MeshCollider::shape_);
    d.field("size", &MeshCollider::size_);
    d.field("vertices", &MeshCollider::vertices_);
    d.field("triangles", &MeshCollider::triangles_);
}

void MeshCollider::setBox(Vector3 size) {
    shape_ = MeshColliderShape::Box;
    size_ = size;
    built_.reset();
    shapeChanged();
}

void MeshCollider::setPlane(Vector3 size) {
    shape_ = MeshColliderShape::Plane;
    size_ = size;
    built_.reset();
    shapeChanged();
}

void MeshCollider::setTriangles(std::vector<Vector3> vertices, std::vector<int> triangles) {
    shape_ = MeshColliderShape::Triangles;
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    built_.reset();
    shapeChanged();
}

std::shared_ptr<const TriangleMesh> MeshCollider::mesh() const {
    // Later calls share the same mesh until a setter resets built_. A reset only drops this
    // reference, so a holder of the old mesh keeps it unchanged.
    if (built_) return built_;
    switch (shape_) {
        case MeshColliderShape::Box: built_ = boxMesh(size_); break;
        case MeshColliderShape::Plane: built_ = planeMesh(size_); break;
        case MeshColliderShape::Triangles: {
            auto m = std::make_shared<TriangleMesh>();
            m->vertices = vertices_;
            for (int i : triangles_) {
                if (i < 0) {
                    // The world checks the rest (whole triangles, indices in range); it cannot see this.
                    log::error("MeshCollider on ", gameObject().path(), ": negative triangle index ", i);
                    // One bad index discards the whole list, not just its triangle. The break
                    // leaves only the loop, so the mesh without indices is cached below and the
                    // error is not repeated on every call.
                    m->indices.clear();
                    break;
                }
                m->indices.push_back(uint32_t(i));
            }
            built_ = m;
            break;
        }
    }
    return built_;
}

ColliderShape MeshCollider::buildShape() const { return ColliderShape::triangleMesh(mesh()); }

}  // namespace silk

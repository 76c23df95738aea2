#pragma once
// A static collider made of triangles: a box or a plane built from `size`, or a list of triangles given
// in the scene. It never rides on a body: under a Rigidbody it stays static (and says so). Rays and
// bodies meet its triangles from both sides.
//
//   "fields": {"shape": "Plane", "size": [40, 0, 40]}
//   "fields": {"shape": "Triangles", "vertices": [[0,0,0], [1,0,0], [0,0,1]], "triangles": [0, 2, 1]}

#include <memory>
#include <vector>

#include "engine/physics/components/collider.h"

namespace silk {

enum class MeshColliderShape : uint8_t {
    Box,        // the six faces of a box of `size`, centred on the object
    Plane,      // a rectangle in the object's XZ plane, size.x by size.z
    Triangles,  // `vertices` and three indices into them per triangle
};

class MeshCollider : public Collider {
public:
    static void describe(Describe<MeshCollider>& d);

    MeshColliderShape shape() const { return shape_; }
    Vector3 size() const { return size_; }
    void setBox(Vector3 size);
    void setPlane(Vector3 size);
    void setTriangles(std::vector<Vector3> vertices, std::vector<int> triangles);
    // The triangles in use (built from the box or plane), in the object's space before its scale.
    std::shared_ptr<const TriangleMesh> mesh() const;

protected:
    ColliderShape buildShape() const override;
    bool staticOnly() const override { return true; }

private:
    MeshColliderShape shape_ = MeshColliderShape::Box;
    Vector3 size_{1, 1, 1};
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    mutable std::shared_ptr<const TriangleMesh> built_;
};

}  // namespace silk

SILK_ENUM(silk::MeshColliderShape, "Box", "Plane", "Triangles");

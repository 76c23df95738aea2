#pragma once
// Draws a mesh at its object: a primitive shape of a size, or a mesh file, with a material file or a
// plain colour. Objects that share a shape and a material (or colour) are batched into one draw.
//
//   renderer->setMaterial(_activatedMaterial);         // swap the look at run time
//   renderer->setMaterial("materials/enemy_dead.json");
//   renderer->setColor(Color(0.9f, 0.8f, 0.3f));        // back to a plain colour

#include "engine/core/describe.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/components/mesh_asset.h"
#include "engine/render/components/mesh_shape.h"
#include "engine/render/frame.h"

namespace silk {

class RenderSystem;

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size{1, 1, 1};           // full extents of the shape in the object's space
    Asset<MeshAsset> mesh;           // when set, drawn instead of the shape
    Asset<MaterialAsset> material;   // when set, used instead of the colour
    Color color = Color::white();
    bool castShadows = true;

    static void describe(Describe<MeshRenderer>& d);

    const Asset<MaterialAsset>& sharedMaterial() const { return material; }
    void setMaterial(const Asset<MaterialAsset>& m) { material = m; }
    // A material file by path; a file that does not load is logged with this object and shows magenta.
    void setMaterial(const std::string& path);
    void setColor(Color c);
    void setShape(MeshShape s, Vector3 extents);
    void setMesh(const Asset<MeshAsset>& m) { mesh = m; }

    // Where the mesh lies in the object's space, and the object's world matrix (kept until it moves).
    Bounds localBounds() const;
    const Matrix4& worldMatrix();

    // Called by the render system for every enabled renderer, once a frame.
    void submit(Frame& frame, RenderSystem& system);

private:
    void resolve(RenderSystem& system);

    // Resolved for one renderer and one shape; looked up again only when those change.
    uint32_t serial_ = 0;
    MeshShape shapeFor_ = MeshShape::None;
    Vector3 sizeFor_;
    MeshHandle shapeMesh_;
    Vector3 shapeScale_{1, 1, 1};
    Color colorFor_;
    MaterialHandle colorMaterial_;
    uint64_t version_ = ~0ull;
    Matrix4 world_;
    Matrix4 draw_;
    bool drawDirty_ = true;
};

}  // namespace silk

/*
 * Puts one object's mesh into the frame: a mesh file, or a primitive shape whose mesh other
 * renderers share. submit() has resolve() refresh the cached shape mesh and colour material, then
 * worldMatrix() refresh the transform; either can mark the shape's draw matrix for rebuilding. The
 * public fields can change without a setter, so the caches compare values to notice it.
 */
#include "engine/render/components/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(MeshRenderer);

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    registerRenderAssetLoaders();
    d.field("shape", &MeshRenderer::shape);
    d.field("size", &MeshRenderer::size);
    d.field("mesh", &MeshRenderer::mesh);
    d.field("material", &MeshRenderer::material);
    d.field("color", &MeshRenderer::color);
    d.field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::setMaterial(const std::string& path) {
    material = MaterialAsset::load(path, gameObject().path() + " (MeshRenderer)");
}

void MeshRenderer::setColor(Color c) {
    // submit() prefers a material to the colour, so it has to go for the colour to show.
    material = {};
    color = c;
}

void MeshRenderer::setShape(MeshShape s, Vector3 extents) {
    mesh = {};
    shape = s;
    size = extents;
}

Bounds MeshRenderer::localBounds() const {
    if (mesh) return mesh->data.bounds();
    Vector3 h = size * 0.5f;
    if (shape == MeshShape::Plane) h.y = 0;
    if (shape == MeshShape::Quad) h.z = 0;
    return {-h, h};
}

const Matrix4& MeshRenderer::worldMatrix() {
    const Transform& t = transform();
    const uint64_t version = t.version();  // a walk up the parents: once
    if (version != version_) {
        world_ = Matrix4::trs(t.position(), t.rotation(), t.lossyScale());
        version_ = version;
        // Stays set until submit() uses it: a particle system may call this first, and the version
        // change is seen only once.
        drawDirty_ = true;
    }
    return world_;
}

void MeshRenderer::resolve(RenderSystem& system) {
    // Handles belong to one render system. Resetting shapeFor_ to None makes the test below look
    // the shape up again.
    if (serial_ != system.serial()) {
        serial_ = system.serial();
        shapeFor_ = MeshShape::None;
        shapeMesh_ = {};
        colorMaterial_ = {};
    }
    if (!mesh && (shape != shapeFor_ || !(size == sizeFor_))) {
        shapeMesh_ = system.shapeMesh(shape, size, shapeScale_);
        shapeFor_ = shape;
        sizeFor_ = size;
        drawDirty_ = true;
    }
    if (!material && (!colorMaterial_ || !(color == colorFor_))) {
        colorMaterial_ = system.colorMaterial(color);
        colorFor_ = color;
    }
}

void MeshRenderer::submit(Frame& frame, RenderSystem& system) {
    resolve(system);
    const Matrix4& world = worldMatrix();
    if (mesh) {
        frame.draw(world, mesh->handle(system), material ? material->handle(system) : colorMaterial_, castShadows);
        return;
    }
    if (!shapeMesh_) return;
    if (drawDirty_) {
        // The shared mesh has a standard size, so its scale joins the matrix here; a mesh file is
        // drawn with the world matrix alone.
        draw_ = world * Matrix4::scale(shapeScale_);
        drawDirty_ = false;
    }
    frame.draw(draw_, shapeMesh_, material ? material->handle(system) : colorMaterial_, castShadows);
}

}  // namespace silk

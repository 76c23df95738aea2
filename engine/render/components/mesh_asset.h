#pragma once
// A mesh file under assets/meshes/: low-poly props and buildings as a list of primitive shapes merged
// into one mesh, each with its own placement and vertex colour.
//
//   {"parts": [{"shape": "Box", "size": [4, 12, 4], "position": [0, 6, 0], "rotation": [0, 0, 0],
//               "color": "#8A8F99"}, ...]}
//
// Shapes are the mesh renderer's (Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad), of unit size
// scaled to `size` and centred on `position`.

#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/render/components/upload_cache.h"
#include "engine/render/mesh.h"

namespace silk {

class RenderSystem;

class MeshAsset {
public:
    MeshData data;

    MeshHandle handle(RenderSystem& system) const;
    static std::shared_ptr<MeshAsset> parse(const std::string& text, const std::string& file, std::string& error);

private:
    mutable UploadCache<MeshHandle> uploads_;
};

}  // namespace silk

#pragma once
// A material file under assets/materials/, shared by every renderer component that names it: one file is
// one renderer material, which is what draws are batched by.
//
//   {"color": "#C81A1F", "emission": [0, 0, 0], "texture": "sprites/web.png", "unlit": false,
//    "transparent": false, "additive": false, "doubleSided": false, "receiveShadows": true, "fog": true}
//
// Every key is optional; an unknown key or a wrong value fails the file with the file and key named.
// Changing `material` at run time changes every user of the file; call changed() afterwards.

#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/render/components/texture_asset.h"
#include "engine/render/components/upload_cache.h"
#include "engine/render/material.h"

namespace silk {

class RenderSystem;

class MaterialAsset {
public:
    Material material;  // its texture handle is ignored: `texture` below is uploaded per renderer
    Asset<TextureAsset> texture;

    void changed() { ++version_; }
    MaterialHandle handle(RenderSystem& system) const;

    // A material made in code (not from a file; dumps show it as null).
    static Asset<MaterialAsset> make(const Material& material);
    // The material at `path` now; a file that does not load is an error in the log naming it and `who`,
    // and the magenta fallback instead, so the mistake shows on screen.
    static Asset<MaterialAsset> load(const std::string& path, const std::string& who);
    static const Asset<MaterialAsset>& fallback();

    // Reads a material file's text; null with every problem in `error`.
    static std::shared_ptr<MaterialAsset> parse(const std::string& text, const std::string& file, std::string& error);

private:
    uint32_t version_ = 1;
    mutable UploadCache<MaterialHandle> uploads_;
};

}  // namespace silk

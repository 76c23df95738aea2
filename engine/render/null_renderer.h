#pragma once
// The renderer without a GPU, for headless runs and tests: resources and frames go through the same
// bookkeeping, culling, batching and text layout as with GL, and nothing is drawn. Since nothing reads
// its plans, a frame's plan is made only when asked for (stats, lastPlan), with the same result.

#include "engine/render/renderer.h"

namespace silk {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(RendererSettings settings = {}) : Renderer(std::move(settings)) {}

    const char* backendName() const override { return "null"; }
    bool readPixels(Image& out) override;

    int framesDrawn() const { return frames_; }
    int meshUploads() const { return meshUploads_; }
    // Planning text puts new glyphs into the font atlas, which is then uploaded.
    int textureUploads() const {
        settle();
        return textureUploads_;
    }
    // Of those, the ones that sent a rectangle only, and the last such rectangle.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };
    int textureRegionUploads() const {
        settle();
        return regionUploads_;
    }
    Region lastTextureRegion() const {
        settle();
        return lastRegion_;
    }
    int liveMeshes() const { return liveMeshes_; }
    int liveTextures() const {
        settle();
        return liveTextures_;
    }

protected:
    bool drawsPlans() const override { return false; }
    void uploadMesh(uint32_t, const MeshData&, bool) override;
    void releaseMesh(uint32_t slot) override;
    void uploadTexture(uint32_t, const Image&, const TextureOptions&) override;
    void uploadTextureRegion(uint32_t slot, const Image& image, const TextureOptions& options, int x, int y, int width,
                             int height) override;
    void releaseTexture(uint32_t slot) override;
    void draw(const Frame&, const FramePlan&) override { ++frames_; }

private:
    std::vector<bool> meshSlots_, textureSlots_;
    int frames_ = 0, meshUploads_ = 0, textureUploads_ = 0, liveMeshes_ = 0, liveTextures_ = 0, regionUploads_ = 0;
    Region lastRegion_;
};

}  // namespace silk

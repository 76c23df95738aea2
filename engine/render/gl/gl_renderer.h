#pragma once
// The OpenGL backend: GL 3.3 core on the desktop, kept to what GLES 3.0 has. Draws into the current
// context's default framebuffer at the renderer's target size.

#include <memory>
#include <vector>

#include "engine/render/gl/gl_shaders.h"
#include "engine/render/renderer.h"

namespace silk {

class GlRenderer final : public Renderer {
public:
    // Needs a current context. Null, with the reason in the log, when the context cannot be used.
    static std::unique_ptr<GlRenderer> create(RendererSettings settings = {});
    ~GlRenderer() override;

    const char* backendName() const override { return "gl"; }
    // False when GL reports an error for the read; the image has been resized by then.
    bool readPixels(Image& out) override;
    bool es() const { return es_; }

protected:
    void uploadMesh(uint32_t slot, const MeshData& data, bool dynamic) override;
    void releaseMesh(uint32_t slot) override;
    void uploadTexture(uint32_t slot, const Image& image, const TextureOptions& options) override;
    void uploadTextureRegion(uint32_t slot, const Image& image, const TextureOptions& options, int x, int y, int width,
                             int height) override;
    void releaseTexture(uint32_t slot) override;
    void draw(const Frame& frame, const FramePlan& plan) override;

private:
    explicit GlRenderer(RendererSettings settings);
    bool init();

    struct GlMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
        GLsizei indexCount = 0;
        bool skinned = false;
        size_t vertexBytes = 0, indexBytes = 0;
    };
    // The size and channels describe the storage last allocated, which lets an upload decide
    // whether it can overwrite in place.
    struct GlTexture {
        GLuint id = 0;
        int width = 0, height = 0, channels = 4;
    };

    GLuint texture(TextureHandle handle) const;
    void stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
    void ensureShadowMap(int size);
    void setWorldUniforms(gl::Program& p, const Frame& frame, const FramePlan& plan);
    void setLightUniforms(gl::Program& p, const Frame& frame, const FramePlan& plan);
    void setMaterialUniforms(gl::Program& p, const Material& m);
    void bindInstances(const GlMesh& mesh, uint32_t firstInstance);
    void drawSky(const Frame& frame, const FramePlan& plan);
    void drawShadowMap(const Frame& frame, const FramePlan& plan);
    void drawMeshes(const Frame& frame, const FramePlan& plan, const std::vector<MeshGroup>& groups, bool transparent);
    void drawSkinned(const Frame& frame, const FramePlan& plan, const std::vector<uint32_t>& draws, bool transparent);
    void drawSkinnedShadows(const Frame& frame, const FramePlan& plan);
    void drawSkinnedRun(const Frame& frame, const SkinnedDraw& d, const GlMesh& mesh, GLint bones, uint32_t& posed);
    void drawOutlines(const Frame& frame, const FramePlan& plan);
    // The target the world is drawn into, at the screen's size (multisampled, or a texture for the post
    // filter); false when there is none (antialiasing off, or the driver refused it), and the world goes
    // straight to the screen.
    bool ensureWorldTarget(int width, int height);
    Antialias antialiasMode() const;
    void resolveWorld(const Rect& viewport);
    void releaseWorldTarget();
    void drawWorldEffects(const Frame& frame, const FramePlan& plan);
    void drawParticles(const Frame& frame, const FramePlan& plan);
    void drawUi(const FramePlan& plan);
    void setBlend(BlendMode mode);

    bool es_ = false;
    std::vector<GlMesh> meshes_;
    std::vector<GlTexture> textures_;
    gl::Program lit_, outline_, depth_, skinned_, skinnedDepth_, world_, particle_, ui_, sky_, fxaa_, fallback_;
    GLuint instanceVbo_ = 0, worldVao_ = 0, worldVbo_ = 0, particleVao_ = 0, cornerVbo_ = 0, particleVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, emptyVao_ = 0, whiteTexture_ = 0, shadowFbo_ = 0, shadowTexture_ = 0;
    size_t instanceCapacity_ = 0, worldCapacity_ = 0, particleCapacity_ = 0, uiCapacity_ = 0;
    int shadowSize_ = 0;
    GLuint worldFbo_ = 0, worldColor_ = 0, worldDepth_ = 0, worldTexture_ = 0;
    int worldWidth_ = 0, worldHeight_ = 0, worldSamples_ = 0;  // samples 0: the post filter's texture
    bool software_ = false;  // a software rasteriser (llvmpipe and the like)
    bool worldTargetFailed_ = false;
    // Resolved through a plain target first, for screens that take no multisampled copy (GLES).
    bool resolveVia_ = false;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int resolveWidth_ = 0, resolveHeight_ = 0;
};

}  // namespace silk

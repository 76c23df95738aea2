// GL backend: context checks, programs, and the resources behind mesh and texture handles.

#include "engine/render/gl/gl_renderer.h"

#include <cstddef>
#include <cstring>

#include "engine/core/log.h"

namespace silk {

using namespace gl;

std::unique_ptr<GlRenderer> GlRenderer::create(RendererSettings settings) {
    if (!gl::load()) {
        log::error("GL: no usable context; cannot create the GL renderer");
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer(std::move(settings)));
    // init() fails only before it has generated any GL object, so dropping the renderer here loses
    // nothing.
    if (!r->init()) return nullptr;
    return r;
}

GlRenderer::GlRenderer(RendererSettings settings) : Renderer(std::move(settings)) {}

bool GlRenderer::init() {
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(GetString(GL_RENDERER));
    if (!version) {
        log::error("GL: the context answers no version; cannot create the GL renderer");
        return false;
    }
    // GLES version strings begin with "OpenGL ES", desktop ones do not. The answer goes to the
    // shader builds and decides how the resolve starts.
    es_ = std::strstr(version, "OpenGL ES") != nullptr;
    // On GLES the resolve goes through the plain target from the first frame; on desktop a direct
    // copy is tried first.
    resolveVia_ = es_;
    // These are Mesa's and Google's software rasterizers. antialiasMode() turns Auto into Off for
    // them, since multisampling on the CPU is slow.
    software_ = device && (std::strstr(device, "llvmpipe") || std::strstr(device, "softpipe") ||
                           std::strstr(device, "SwiftShader"));
    log::info("GL: ", version, " on ", device ? device : "?");

    // Every program that fails falls back to the magenta one, so broken shading is visible, not fatal.
    bool fallbackOk = fallback_.build(kFallbackShader, es_);
    // The results are not looked at here: each pass asks its program ok() before drawing.
    for (auto [program, source] : {std::pair{&lit_, &kLitShader}, {&outline_, &kOutlineShader}, {&depth_, &kDepthShader},
                                   {&world_, &kWorldShader}, {&particle_, &kParticleShader}, {&ui_, &kUiShader},
                                   {&sky_, &kSkyShader}, {&fxaa_, &kFxaaShader}, {&skinned_, &kSkinnedLitShader},
                                   {&skinnedDepth_, &kSkinnedDepthShader}})
        program->build(*source, es_);
    if (!fallbackOk && !lit_.ok()) log::error("GL: no shader builds; meshes will not be drawn");

    GenBuffers(1, &instanceVbo_);
    // A core profile refuses to draw without a vertex array, even when the shader reads no
    // attributes. The sky and the post filter bind this one.
    GenVertexArrays(1, &emptyVao_);

    // Ribbons and sprites: position, uv, colour.
    GenVertexArrays(1, &worldVao_);
    GenBuffers(1, &worldVbo_);
    BindVertexArray(worldVao_);
    // The attribute pointers below remember this buffer by name. stream() later gives it new
    // storage under the same name, so they need no second setup.
    BindBuffer(GL_ARRAY_BUFFER, worldVbo_);
    EnableVertexAttribArray(kPosition);
    VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, position));
    EnableVertexAttribArray(kUv);
    VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, uv));
    EnableVertexAttribArray(kColor);
    VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, color));

    // Particles: one quad's corners, and per instance centre + size, rotation, colour.
    static const float corners[8] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    GenVertexArrays(1, &particleVao_);
    GenBuffers(1, &cornerVbo_);
    GenBuffers(1, &particleVbo_);
    BindVertexArray(particleVao_);
    BindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // A divisor of 1 moves these attributes on once per particle, while attribute 0 steps through
    // the corners.
    for (GLuint a : {1u, 2u, 3u}) {
        EnableVertexAttribArray(a);
        VertexAttribDivisor(a, 1);
    }
    // Offsets for a group starting at particle 0; drawParticles() sets them again for each group.
    VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)offsetof(ParticleInstance, position));
    VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)offsetof(ParticleInstance, rotation));
    VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance), (void*)offsetof(ParticleInstance, color));

    // Screen layer: position, mode, uv, colour.
    GenVertexArrays(1, &uiVao_);
    GenBuffers(1, &uiVbo_);
    BindVertexArray(uiVao_);
    BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, mode));
    EnableVertexAttribArray(kUv);
    VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    EnableVertexAttribArray(kColor);
    // Normalized bytes: 255 reaches the shader as 1.0.
    VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    BindVertexArray(0);

    // One white pixel for handles with no texture, so a draw always has something valid to sample.
    const uint8_t white[4] = {255, 255, 255, 255};
    GenTextures(1, &whiteTexture_);
    BindTexture(GL_TEXTURE_2D, whiteTexture_);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter wants mipmaps, and without them this texture would count as
    // incomplete.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLint viewport[4] = {0, 0, 0, 0};
    // When a context is first made current, GL sets the viewport to the window's size, which
    // serves as the first target size. An empty viewport leaves the size as it was.
    GetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] > 0 && viewport[3] > 0) setTargetSize(viewport[2], viewport[3]);
    return true;
}

GlRenderer::~GlRenderer() {
    // Without loaded functions there is nothing to call. Otherwise the context must still be
    // current.
    if (!gl::loaded()) return;
    for (GlMesh& m : meshes_) {
        if (m.vao) DeleteVertexArrays(1, &m.vao);
        if (m.vbo) DeleteBuffers(1, &m.vbo);
        if (m.ibo) DeleteBuffers(1, &m.ibo);
    }
    for (GlTexture& t : textures_)
        if (t.id) DeleteTextures(1, &t.id);
    // Names still 0 are fine in these lists: GL's delete calls ignore zeros.
    GLuint buffers[] = {instanceVbo_, worldVbo_, cornerVbo_, particleVbo_, uiVbo_};
    DeleteBuffers(5, buffers);
    GLuint vaos[] = {worldVao_, particleVao_, uiVao_, emptyVao_};
    DeleteVertexArrays(4, vaos);
    DeleteTextures(1, &whiteTexture_);
    if (shadowTexture_) DeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) DeleteFramebuffers(1, &shadowFbo_);
    releaseWorldTarget();
}

// Fills a slot, growing the table as needed. The first upload sets the vertex layout; later ones
// replace the buffers' contents and keep the vertex array.
void GlRenderer::uploadMesh(uint32_t slot, const MeshData& data, bool dynamic) {
    if (slot >= meshes_.size()) meshes_.resize(slot + 1);
    GlMesh& m = meshes_[slot];
    // Skinning needs exactly one weight entry per vertex: 100 vertices with 99 entries are
    // uploaded as a plain mesh.
    const bool skinned = !data.skin.empty() && data.skin.size() == data.vertices.size();
    // releaseMesh() empties the entry in place without resizing the table, so the reference m
    // stays valid.
    if (m.vao && m.skinned != skinned) releaseMesh(slot);  // the vertex layout changes: a new array
    m.skinned = skinned;
    if (!m.vao) {
        GenVertexArrays(1, &m.vao);
        GenBuffers(1, &m.vbo);
        GenBuffers(1, &m.ibo);
        BindVertexArray(m.vao);
        BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        EnableVertexAttribArray(kPosition);
        VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        EnableVertexAttribArray(kNormal);
        VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        EnableVertexAttribArray(kUv);
        VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        EnableVertexAttribArray(kColor);
        VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, color));
        if (skinned) {
            // Bones and weights in a buffer of their own; a skinned mesh has no per-instance matrix.
            GenBuffers(1, &m.skinVbo);
            BindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
            EnableVertexAttribArray(kBones);
            VertexAttribIPointer(kBones, 4, GL_UNSIGNED_BYTE, sizeof(SkinWeights), (void*)offsetof(SkinWeights, bone));
            EnableVertexAttribArray(kWeights);
            VertexAttribPointer(kWeights, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SkinWeights),
                                (void*)offsetof(SkinWeights, weight));
        } else {
            // A matrix attribute takes four locations, one per column. No pointer is set here:
            // bindInstances() must do it before each draw.
            for (GLuint c = 0; c < 4; ++c) {
                EnableVertexAttribArray(kWorld + c);
                VertexAttribDivisor(kWorld + c, 1);
            }
        }
        // The index buffer's binding is stored in the vertex array. That is why the other branch
        // binds the array alone and the index upload below still reaches this mesh's buffer.
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    } else {
        BindVertexArray(m.vao);
    }
    GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Replaces the whole storage, so the vertex count may differ from one upload to the next.
    BufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), usage);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), usage);
    if (skinned) {
        BindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
        BufferData(GL_ARRAY_BUFFER, data.skin.size() * sizeof(SkinWeights), data.skin.data(), usage);
    }
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // Unbinding keeps a later index buffer binding from landing in this mesh's vertex array.
    BindVertexArray(0);
}

// The slot itself stays in the table, so other slots keep their numbers. Its vertex array becomes
// 0, which the draw passes skip and uploadMesh() takes as a fresh start.
void GlRenderer::releaseMesh(uint32_t slot) {
    if (slot >= meshes_.size()) return;
    GlMesh& m = meshes_[slot];
    if (m.vao) DeleteVertexArrays(1, &m.vao);
    if (m.vbo) DeleteBuffers(1, &m.vbo);
    if (m.ibo) DeleteBuffers(1, &m.ibo);
    if (m.skinVbo) DeleteBuffers(1, &m.skinVbo);
    m = {};
}

// One channel is stored as R8; any other count is sent as RGBA, so the pixels must then hold four
// bytes each.
void GlRenderer::uploadTexture(uint32_t slot, const Image& image, const TextureOptions& options) {
    if (slot >= textures_.size()) textures_.resize(slot + 1);
    GlTexture& t = textures_[slot];
    if (!t.id) GenTextures(1, &t.id);
    BindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
    // would be read as if each row took 8 bytes.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool one = image.channels == 1;
    // The same size and channel count reuse the storage; any change allocates it anew under the
    // same name.
    if (t.width == image.width && t.height == image.height && t.channels == image.channels) {
        TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, one ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    } else {
        TexImage2D(GL_TEXTURE_2D, 0, one ? GL_R8 : GL_RGBA8, image.width, image.height, 0, one ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, image.pixels.data());
    }
    t.width = image.width;
    t.height = image.height;
    t.channels = image.channels;
    GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
    // Mipmapped filters are chosen only when the chain is built below, since a missing chain makes
    // the texture incomplete.
    GLint min = options.mipmaps ? (options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Must follow the upload, because the smaller levels are computed from level 0.
    if (options.mipmaps) GenerateMipmap(GL_TEXTURE_2D);
}

// Updates a rectangle of an existing texture. The image is the whole picture, not the cut-out, and
// the rectangle must lie inside it, as nothing here clips it.
void GlRenderer::uploadTextureRegion(uint32_t slot, const Image& image, const TextureOptions& options, int x, int y,
                                     int width, int height) {
    // A missing texture or one of another shape cannot take a partial update, so the whole image
    // goes up. Only that path applies the filter and wrap options.
    if (slot >= textures_.size() || !textures_[slot].id || textures_[slot].width != image.width ||
        textures_[slot].height != image.height || textures_[slot].channels != image.channels) {
        uploadTexture(slot, image, options);
        return;
    }
    BindTexture(GL_TEXTURE_2D, textures_[slot].id);
    // The rectangle is read in place from the whole image: rows of the image's width, starting at it.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // For an image 256 wide and a rectangle at (10, 3), reading starts at pixel 3 * 256 + 10 = 778
    // and moves on 256 pixels per row.
    PixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    PixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    PixelStorei(GL_UNPACK_SKIP_ROWS, y);
    TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, image.channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                  image.pixels.data());
    // These settings are global to the context; left in place, they would shift and skew the next
    // uploadTexture().
    PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    if (options.mipmaps) GenerateMipmap(GL_TEXTURE_2D);
}

void GlRenderer::releaseTexture(uint32_t slot) {
    if (slot >= textures_.size()) return;
    if (textures_[slot].id) DeleteTextures(1, &textures_[slot].id);
    textures_[slot] = {};
}

// Never answers 0. An unknown handle and a known one whose slot has no GL texture both give the
// white pixel.
GLuint GlRenderer::texture(TextureHandle handle) const {
    if (!textureInfo(handle)) return whiteTexture_;
    uint32_t slot = slotOf(handle.id);
    return slot < textures_.size() && textures_[slot].id ? textures_[slot].id : whiteTexture_;
}

// Replaces a buffer's contents for this frame and leaves it bound to GL_ARRAY_BUFFER. The capacity
// belongs to the buffer, so the caller must pass the same pair each time.
void GlRenderer::stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Doubling keeps a slowly growing scene from needing a larger buffer each frame: capacity
        // 1000 with 1200 bytes becomes 2000, while 5000 bytes gives 5000 at once.
        capacity = std::max(bytes, capacity * 2);
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Makes the map on first use and gives it new storage when the size changes, keeping both names.
// Ends with framebuffer 0 bound, so the caller must bind the map itself.
void GlRenderer::ensureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return;
    if (!shadowFbo_) GenFramebuffers(1, &shadowFbo_);
    if (!shadowTexture_) GenTextures(1, &shadowTexture_);
    shadowSize_ = size;
    BindTexture(GL_TEXTURE_2D, shadowTexture_);
    TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing a reference depth with the stored one, not the
    // depth itself. With linear filtering, neighbouring results can be blended, which softens the
    // edge.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth alone, so colour drawing and reading are both declared absent.
    GLenum none = GL_NONE;
    DrawBuffers(1, &none);
    ReadBuffer(GL_NONE);
    if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("GL: the shadow map framebuffer is incomplete; shadows are off");
        // Stops later frames from trying again, and makes drawShadowMap() and setLightUniforms()
        // treat shadows as off.
        settings_.shadows = false;
    }
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Narrows the setting down to what can run. Auto is settled first, so its choice passes the later
// tests too: Auto on a hardware device with 1 sample ends as Off.
Antialias GlRenderer::antialiasMode() const {
    Antialias mode = settings_.antialias;
    if (mode == Antialias::Auto) mode = software_ ? Antialias::Off : Antialias::Multisample;
    if (mode == Antialias::Multisample && settings_.antialiasSamples <= 1) mode = Antialias::Off;
    if (mode == Antialias::PostFilter && !fxaa_.ok()) mode = Antialias::Off;
    return worldTargetFailed_ ? Antialias::Off : mode;
}

// True means the world must be drawn into worldFbo_ and then resolved; false means straight to the
// screen. It may leave framebuffer 0 bound, so the caller binds afterwards.
bool GlRenderer::ensureWorldTarget(int width, int height) {
    const Antialias mode = antialiasMode();
    int samples = 0;
    if (mode == Antialias::Multisample) {
        GLint most = 0;
        GetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for 8 samples where the driver allows 4 gives 4. For the post filter the count
        // stays 0, and resolveWorld() tells the two modes apart by that.
        samples = std::min(settings_.antialiasSamples, static_cast<int>(most));
    }
    if (mode == Antialias::Off || (mode == Antialias::Multisample && samples <= 1) || width <= 0 || height <= 0) {
        // Gives the memory back when antialiasing is switched off or the size is empty.
        if (worldFbo_) releaseWorldTarget();
        return false;
    }
    // The sample count is compared too, so switching between multisampling and the post filter
    // rebuilds the target.
    if (worldFbo_ && worldWidth_ == width && worldHeight_ == height && worldSamples_ == samples) return true;
    if (worldFbo_) releaseWorldTarget();
    GenFramebuffers(1, &worldFbo_);
    GenRenderbuffers(1, &worldDepth_);
    worldWidth_ = width, worldHeight_ = height, worldSamples_ = samples;
    BindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    if (samples > 0) {
        GenRenderbuffers(1, &worldColor_);
        BindRenderbuffer(GL_RENDERBUFFER, worldColor_);
        RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor_);
    } else {
        // The post filter has to sample the picture, so its colour goes into a texture;
        // multisampled colour is only copied and stays in a renderbuffer.
        GenTextures(1, &worldTexture_);
        BindTexture(GL_TEXTURE_2D, worldTexture_);
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldTexture_, 0);
    }
    BindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    // Colour and depth must have the same sample count for the framebuffer to be complete. A count
    // of 0 gives ordinary storage.
    RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    BindRenderbuffer(GL_RENDERBUFFER, 0);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
    const bool complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::warning("GL: the world's target of ", width, "x", height, " (", samples,
                     " samples) is incomplete; the world is drawn without antialiasing");
        // While this is set antialiasMode() answers Off, so the failed allocation is not repeated
        // each frame.
        worldTargetFailed_ = true;
        releaseWorldTarget();
        return false;
    }
    return true;
}

// Brings the finished world onto the screen, within the camera's rectangle only.
void GlRenderer::resolveWorld(const Rect& vp) {
    // The same truncation as in draw(): x 10.6 and width 99.9 cover pixels 10 up to 109, so the
    // copied area matches the drawn one.
    const GLint x0 = static_cast<GLint>(vp.x), y0 = static_cast<GLint>(vp.y);
    const GLint x1 = x0 + static_cast<GLint>(vp.width), y1 = y0 + static_cast<GLint>(vp.height);
    if (worldSamples_ == 0) {
        // The post filter: the world's texture through the edge filter, onto the screen.
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        Viewport(x0, y0, x1 - x0, y1 - y0);
        Disable(GL_DEPTH_TEST);
        Disable(GL_CULL_FACE);
        Disable(GL_BLEND);
        fxaa_.use();
        Uniform1i(fxaa_.uniform("uScene"), 0);
        Uniform2f(fxaa_.uniform("uTexel"), 1.0f / static_cast<float>(worldWidth_), 1.0f / static_cast<float>(worldHeight_));
        ActiveTexture(GL_TEXTURE0);
        BindTexture(GL_TEXTURE_2D, worldTexture_);
        BindVertexArray(emptyVao_);
        DrawArrays(GL_TRIANGLES, 0, 3);
        return;
    }
    // Both rectangles are equal because a multisampled copy may not scale.
    auto blit = [&](GLuint from, GLuint to) {
        BindFramebuffer(GL_READ_FRAMEBUFFER, from);
        BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (!resolveVia_) {
        // Clears out older errors so that the check after the copy is about the copy alone. The
        // limit of 16 prevents an endless loop if the context keeps reporting errors.
        for (int i = 0; i < 16 && GetError() != GL_NO_ERROR; ++i) {
        }
        blit(worldFbo_, 0);
        // A multisampled copy goes only to pixels stored as its own (GLES asks for the same format, and
        // a screen may be stored otherwise): then through a plain target of the same format instead.
        resolveVia_ = GetError() == GL_INVALID_OPERATION;
    }
    // Not an else: when the direct copy has just been refused, the same frame is copied again here
    // and is not lost.
    if (resolveVia_) {
        if (!resolveFbo_) {
            GenFramebuffers(1, &resolveFbo_);
            GenRenderbuffers(1, &resolveColor_);
        }
        // Follows the world target's size. releaseWorldTarget() zeroes these sizes, which forces
        // new storage after a rebuild.
        if (resolveWidth_ != worldWidth_ || resolveHeight_ != worldHeight_) {
            resolveWidth_ = worldWidth_, resolveHeight_ = worldHeight_;
            BindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, worldWidth_, worldHeight_);
            BindRenderbuffer(GL_RENDERBUFFER, 0);
            BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        }
        // The first copy merges the samples between equal formats; the second is single-sampled
        // and may convert to the screen's format.
        blit(worldFbo_, resolveFbo_);
        blit(resolveFbo_, 0);
    }
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Can be called on a target that is only partly built. Zeroing the names and sizes makes the next
// ensureWorldTarget() start from nothing.
void GlRenderer::releaseWorldTarget() {
    if (worldFbo_) DeleteFramebuffers(1, &worldFbo_);
    if (worldColor_) DeleteRenderbuffers(1, &worldColor_);
    if (worldDepth_) DeleteRenderbuffers(1, &worldDepth_);
    if (worldTexture_) DeleteTextures(1, &worldTexture_);
    if (resolveFbo_) DeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) DeleteRenderbuffers(1, &resolveColor_);
    worldFbo_ = worldColor_ = worldDepth_ = worldTexture_ = resolveFbo_ = resolveColor_ = 0;
    worldWidth_ = worldHeight_ = worldSamples_ = resolveWidth_ = resolveHeight_ = 0;
}

// Reads from the framebuffer bound for reading, which is the screen after draw(). Call it before
// the swap, since a swap leaves the back buffer undefined.
bool GlRenderer::readPixels(Image& out) {
    int w = static_cast<int>(targetSize().x), h = static_cast<int>(targetSize().y);
    out = Image(w, h, 4);
    // Old errors are dropped first, so the result reports on this read alone.
    for (int i = 0; i < 16 && GetError() != GL_NO_ERROR; ++i) {
    }
    PixelStorei(GL_PACK_ALIGNMENT, 1);
    ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    return GetError() == GL_NO_ERROR;
}

}  // namespace silk

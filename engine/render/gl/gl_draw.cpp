// GL backend: the passes of a frame. Sky, shadow map, opaque meshes (instanced by material and mesh),
// transparent meshes, ribbons and sprites, particles, then the screen layer.

#include <cstddef>

#include "engine/render/figure_mesh.h"
#include "engine/render/gl/gl_renderer.h"

namespace silk {

using namespace gl;

namespace {

// Turns a Frame and its FramePlan into GL calls, one pass after another, with draw() fixing the
// order. The plan's instance matrices go up once, then the shadow map is filled, the world is
// drawn into the antialiased target or straight to the screen, that target is resolved, and the
// screen layer goes on top. The passes share GL state: draw() sets depth writes, winding and the
// culled side for a stretch of passes, while materials switch blending and culling as they go.
// Each pass binds its own program before sending uniforms, and one whose program did not build
// draws nothing, save that plain meshes can use the fallback.
Color fogColor(const Frame& f) {
    if (!f.fog.skyColor) return f.fog.color;
    return f.camera.clear == ClearMode::Color ? f.camera.clearColor : f.sky.horizon;
}

void uniformColor3(GLint loc, Color c, float scale = 1.0f) { Uniform3f(loc, c.r * scale, c.g * scale, c.b * scale); }

}  // namespace

// Opaque turns blending off and leaves the old factors in place, so a later blended mode must set
// its factors again, as the code below does.
void GlRenderer::setBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        Disable(GL_BLEND);
        return;
    }
    Enable(GL_BLEND);
    // Additive leaves the target's alpha as it was (factors 0 and 1). The other mode accumulates
    // coverage: alpha 0.5 over a target alpha of 1 gives 0.5 + 1 * 0.5 = 1, so an opaque target
    // stays opaque.
    if (mode == BlendMode::Additive) BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The program must already be in use, since glUniform calls write to the current program and not
// to the one the locations came from.
void GlRenderer::setWorldUniforms(Program& p, const Frame& frame, const FramePlan& plan) {
    UniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, plan.viewProjection.m);
    Vector3 eye = plan.cameraPosition;
    Uniform3f(p.uniform("uCameraPos"), eye.x, eye.y, eye.z);
    const Fog& fog = frame.fog;
    // The fog mode travels as a float in the fourth component: 0 for off, 1 for linear, 2 for any
    // other mode.
    float mode = fog.mode == FogMode::Off ? 0.0f : fog.mode == FogMode::Linear ? 1.0f : 2.0f;
    Uniform4f(p.uniform("uFog"), fog.start, fog.end, fog.density, mode);
    uniformColor3(p.uniform("uFogColor"), fogColor(frame));
}

// Sends the lights and shadow settings for one lit pass and binds the shadow map to unit 1. It
// leaves unit 0 active, which the material textures rely on.
void GlRenderer::setLightUniforms(Program& p, const Frame& frame, const FramePlan& plan) {
    Vector3 sun = frame.sun.direction.normalized();
    Uniform3f(p.uniform("uSunDir"), sun.x, sun.y, sun.z);
    uniformColor3(p.uniform("uSunColor"), frame.sun.color, frame.sun.intensity);
    uniformColor3(p.uniform("uAmbientSky"), frame.ambient.sky, frame.ambient.intensity);
    uniformColor3(p.uniform("uAmbientGround"), frame.ambient.ground, frame.ambient.intensity);
    // Room for four lights of four floats each, so kMaxSpotLights must not exceed 4. Slots past
    // the count stay zero, and the arrays are sent whole.
    float pos[16] = {}, dir[16] = {}, col[16] = {};
    int n = std::min(frame.spotLightCount, kMaxSpotLights);
    for (int i = 0; i < n; ++i) {
        const SpotLight& s = frame.spotLights[i];
        Vector3 d = s.direction.normalized();
        // A light of 180 degrees or more shines all round. No cosine is below -1, so the limits -2
        // and -1.5 are passed in every direction. Otherwise the cone fades between 80% and 100% of
        // its half angle: 60 degrees gives an inner cosine of cos 24 = 0.914 and an outer one of
        // cos 30 = 0.866.
        bool bulb = s.angle >= 180.0f;
        float outer = bulb ? -2.0f : std::cos(s.angle * 0.5f * kDegToRad);
        float inner = bulb ? -1.5f : std::cos(s.angle * 0.4f * kDegToRad);
        float* P = pos + 4 * i;
        float* D = dir + 4 * i;
        float* C = col + 4 * i;
        // The range is held at 0.01 or more, so a light with zero range never sends a zero.
        P[0] = s.position.x, P[1] = s.position.y, P[2] = s.position.z, P[3] = std::max(s.range, 0.01f);
        D[0] = d.x, D[1] = d.y, D[2] = d.z, D[3] = outer;
        C[0] = s.color.r * s.intensity, C[1] = s.color.g * s.intensity, C[2] = s.color.b * s.intensity, C[3] = inner;
    }
    Uniform1i(p.uniform("uSpotCount"), n);
    Uniform4fv(p.uniform("uSpotPos"), kMaxSpotLights, pos);
    Uniform4fv(p.uniform("uSpotDir"), kMaxSpotLights, dir);
    Uniform4fv(p.uniform("uSpotColor"), kMaxSpotLights, col);
    // Needs the plan, the setting and an existing texture. ensureShadowMap() clears the setting
    // when the framebuffer is incomplete, so this then sends 0 as well.
    bool shadows = plan.shadowsOn && shadowTexture_ && settings_.shadows;
    Uniform1i(p.uniform("uShadows"), shadows ? 1 : 0);
    // The size of one shadow map pixel in texture coordinates: a 2048 map gives 1/2048. Before a
    // map exists the size is 0, and the test avoids dividing by it.
    const float texel = shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
    Uniform2f(p.uniform("uShadowTexel"), texel, texel);
    // The rim is the light of the sky behind the figure: its horizon and top, at the sun's strength.
    const Sky& sky = frame.sky;
    // A sun intensity of 0 gives 0.6, 1 gives 1.0, and from 1.5 upwards it stays at 1.2, so the
    // rim neither vanishes at night nor grows with a very strong sun.
    const float rimLight = std::clamp(0.6f + 0.4f * frame.sun.intensity, 0.6f, 1.2f);
    Uniform3f(p.uniform("uRimColor"), (sky.horizon.r * 0.6f + sky.top.r * 0.4f) * rimLight,
              (sky.horizon.g * 0.6f + sky.top.g * 0.4f) * rimLight, (sky.horizon.b * 0.6f + sky.top.b * 0.4f) * rimLight);
    Uniform1f(p.uniform("uShadowStrength"), clamp01(frame.shadows.strength));
    UniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, plan.lightViewProjection.m);
    Uniform1i(p.uniform("uTexture"), 0);
    Uniform1i(p.uniform("uShadowMap"), 1);
    // Back to unit 0 after binding the shadow map: setMaterialUniforms() binds to whichever unit
    // is active, and would otherwise replace the shadow map.
    ActiveTexture(GL_TEXTURE1);
    BindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    ActiveTexture(GL_TEXTURE0);
}

// An unlit material sends no bands, no rim and no received shadows, whatever its own fields say.
// Expects the program in use and texture unit 0 active.
void GlRenderer::setMaterialUniforms(Program& p, const Material& m) {
    Uniform4f(p.uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    uniformColor3(p.uniform("uEmission"), m.emission);
    Uniform1i(p.uniform("uUnlit"), m.unlit ? 1 : 0);
    Uniform1i(p.uniform("uHasTexture"), textureInfo(m.texture) ? 1 : 0);
    Uniform1i(p.uniform("uDoubleSided"), m.doubleSided ? 1 : 0);
    Uniform1i(p.uniform("uReceiveShadows"), m.receiveShadows && !m.unlit ? 1 : 0);
    Uniform1i(p.uniform("uUseFog"), m.fog ? 1 : 0);
    Uniform1i(p.uniform("uBands"), m.unlit ? 0 : m.bands);
    Uniform1f(p.uniform("uRim"), m.unlit ? 0.0f : clamp01(m.rim));
    BindTexture(GL_TEXTURE_2D, texture(m.texture));
    // Culling is global state and is set both ways here, so a double-sided material does not leak
    // into the next one. The side that is culled is left to the pass.
    if (m.doubleSided) Disable(GL_CULL_FACE);
    else Enable(GL_CULL_FACE);
}

void GlRenderer::bindInstances(const GlMesh& mesh, uint32_t firstInstance) {
    BindVertexArray(mesh.vao);
    // VertexAttribPointer records the buffer bound at the time of the call, so the instance buffer
    // must be bound before the loop.
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = static_cast<size_t>(firstInstance) * sizeof(Matrix4);
    for (GLuint c = 0; c < 4; ++c)
        VertexAttribPointer(kWorld + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), (void*)(base + c * 4 * sizeof(float)));
}

// Draws a whole frame and leaves the default framebuffer bound, blending off and no vertex array
// bound.
void GlRenderer::draw(const Frame& frame, const FramePlan& plan) {
    const Camera& cam = frame.camera;
    int sw = static_cast<int>(plan.screen.x), sh = static_cast<int>(plan.screen.y);
    // Uploaded once, before any pass: the shadow, opaque, outline and transparent groups all index
    // this same buffer through firstInstance.
    stream(instanceVbo_, instanceCapacity_, plan.instances.data(), plan.instances.size() * sizeof(Matrix4));

    // Comes before the world's framebuffer and viewport are set, since the shadow pass changes
    // both and ends on framebuffer 0.
    if (plan.shadowsOn && settings_.shadows && (!plan.shadow.empty() || !plan.skinnedShadow.empty()))
        drawShadowMap(frame, plan);

    const bool antialiased = ensureWorldTarget(sw, sh);
    BindFramebuffer(GL_FRAMEBUFFER, antialiased ? worldFbo_ : 0);
    Rect vp = plan.viewport;
    Viewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
    // glClear ignores the viewport but obeys the scissor, so this keeps the clear inside the
    // camera's rectangle.
    Enable(GL_SCISSOR_TEST);
    Scissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
            static_cast<GLsizei>(vp.height));
    // The masks also apply to glClear: with depth writes off, the depth buffer would keep its old
    // values.
    DepthMask(GL_TRUE);
    ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield clear = 0;
    if (cam.clear == ClearMode::Sky || cam.clear == ClearMode::Color) {
        // With a sky, the horizon colour is laid down first. It is what remains when the sky has
        // no gradient or its program did not build.
        Color c = cam.clear == ClearMode::Color ? cam.clearColor : frame.sky.horizon;
        ClearColor(c.r, c.g, c.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // Every mode but Nothing clears depth, so a camera can draw over the existing colour with a
    // fresh depth buffer.
    if (cam.clear != ClearMode::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) Clear(clear);
    Disable(GL_SCISSOR_TEST);
    if (cam.clear == ClearMode::Sky && frame.sky.gradient) drawSky(frame, plan);

    // Set after the sky, which turns the depth test and culling off.
    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LEQUAL);
    FrontFace(GL_CW);  // our triangles wind clockwise seen from the front
    CullFace(GL_BACK);
    setBlend(BlendMode::Opaque);
    drawMeshes(frame, plan, plan.opaque, false);
    drawSkinned(frame, plan, plan.skinnedOpaque, false);
    drawOutlines(frame, plan);
    // From here surfaces are still hidden by nearer opaque ones but write no depth, so one
    // transparent surface does not cut out another drawn after it.
    DepthMask(GL_FALSE);
    drawMeshes(frame, plan, plan.transparent, true);
    drawSkinned(frame, plan, plan.skinnedTransparent, true);
    // Ribbons, sprites and particles show from both sides. The last material may have left culling
    // on.
    Disable(GL_CULL_FACE);
    drawWorldEffects(frame, plan);
    drawParticles(frame, plan);
    DepthMask(GL_TRUE);
    // Needs the scissor off, as it is since the clear, because a scissor would also clip the copy.
    if (antialiased) resolveWorld(vp);

    Viewport(0, 0, sw, sh);
    drawUi(plan);
    setBlend(BlendMode::Opaque);
    BindVertexArray(0);
}

// Draws one triangle with no vertex buffer; the shader gets the inverse view-projection to work
// from. With the depth test off GL writes no depth either, so the cleared depth stays for the
// meshes.
void GlRenderer::drawSky(const Frame& frame, const FramePlan& plan) {
    if (!sky_.ok()) return;
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    setBlend(BlendMode::Opaque);
    sky_.use();
    Matrix4 inv = plan.viewProjection.inverse();
    UniformMatrix4fv(sky_.uniform("uInverseViewProj"), 1, GL_FALSE, inv.m);
    Vector3 eye = plan.cameraPosition;
    Uniform3f(sky_.uniform("uCameraPos"), eye.x, eye.y, eye.z);
    uniformColor3(sky_.uniform("uTop"), frame.sky.top);
    uniformColor3(sky_.uniform("uHorizon"), frame.sky.horizon);
    uniformColor3(sky_.uniform("uBottom"), frame.sky.bottom);
    BindVertexArray(emptyVao_);
    DrawArrays(GL_TRIANGLES, 0, 3);
}

// Fills the depth texture from the light's view. It relies on draw() having streamed the instance
// matrices already.
void GlRenderer::drawShadowMap(const Frame& frame, const FramePlan& plan) {
    // Leaving before ensureShadowMap() means no shadow texture is made, and setLightUniforms()
    // then reports shadows as off.
    if (!depth_.ok()) return;
    // Sizes outside the range are pulled in: 100 becomes 256 and 8192 becomes 4096.
    ensureShadowMap(std::clamp(settings_.shadowMapSize, 256, 4096));
    // Looks again because ensureShadowMap() has just turned the setting off if the framebuffer was
    // incomplete.
    if (!settings_.shadows) return;
    BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    Viewport(0, 0, shadowSize_, shadowSize_);
    DepthMask(GL_TRUE);
    Clear(GL_DEPTH_BUFFER_BIT);
    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LEQUAL);
    Disable(GL_CULL_FACE);  // open shapes (planes, quads) cast too
    // Pushes the stored depth slightly away from the light, so a lit surface does not shadow
    // itself through rounding.
    Enable(GL_POLYGON_OFFSET_FILL);
    PolygonOffset(1.5f, 2.0f);
    depth_.use();
    UniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, plan.lightViewProjection.m);
    for (const MeshGroup& g : plan.shadow) {
        uint32_t slot = slotOf(g.mesh.id);
        if (slot >= meshes_.size() || !meshes_[slot].vao) continue;
        bindInstances(meshes_[slot], g.firstInstance);
        DrawElementsInstanced(GL_TRIANGLES, meshes_[slot].indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.count));
    }
    drawSkinnedShadows(frame, plan);
    Disable(GL_POLYGON_OFFSET_FILL);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one instanced call per group and resends material state only when the material changes, so
// groups sorted by material cost the fewest changes.
void GlRenderer::drawMeshes(const Frame& frame, const FramePlan& plan, const std::vector<MeshGroup>& groups,
                            bool transparent) {
    if (groups.empty()) return;
    Program& p = lit_.ok() ? lit_ : fallback_;
    if (!p.ok()) return;
    p.use();
    setWorldUniforms(p, frame, plan);
    setLightUniforms(p, frame, plan);
    MaterialHandle current;
    for (const MeshGroup& g : groups) {
        const Material* m = material(g.material);
        uint32_t slot = slotOf(g.mesh.id);
        // A slot past the table, or one whose vertex array is 0 after releaseMesh(), is skipped,
        // as is a missing material.
        if (!m || slot >= meshes_.size() || !meshes_[slot].vao) continue;
        if (g.material != current) {
            setMaterialUniforms(p, *m);
            // The opaque pass keeps the blending that draw() switched off, whatever the material's
            // blend says.
            if (transparent) setBlend(m->blend);
            current = g.material;
        }
        bindInstances(meshes_[slot], g.firstInstance);
        DrawElementsInstanced(GL_TRIANGLES, meshes_[slot].indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.count));
    }
}

// A figure's bones, unless the run before was of the same figure, then its triangles of one slot.
void GlRenderer::drawSkinnedRun(const Frame& frame, const SkinnedDraw& d, const GlMesh& mesh, GLint bones,
                                uint32_t& posed) {
    // The first bone's index stands for the pose. Uniforms stay with the program between draws, so
    // a figure made of several material runs uploads its bones once if those runs are adjacent.
    if (d.firstBone != posed) {
        // Bones past kMaxSkinBones are not sent, which keeps the upload within that limit.
        UniformMatrix4fv(bones, static_cast<GLsizei>(std::min<uint32_t>(d.boneCount, kMaxSkinBones)), GL_FALSE,
                         frame.bones[d.firstBone].m);
        posed = d.firstBone;
    }
    // The offset is in bytes into the bound index buffer: first index 300 starts at byte 1200.
    BindVertexArray(mesh.vao);
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                 (void*)(static_cast<size_t>(d.firstIndex) * sizeof(uint32_t)));
}

// One call per run of a figure: its bones, then its triangles of one slot.
void GlRenderer::drawSkinned(const Frame& frame, const FramePlan& plan, const std::vector<uint32_t>& draws,
                             bool transparent) {
    if (draws.empty()) return;
    Program& p = skinned_.ok() ? skinned_ : fallback_;
    // The fallback is not used for figures; without the skinned program they are left out.
    if (!p.ok() || &p == &fallback_) return;
    p.use();
    setWorldUniforms(p, frame, plan);
    setLightUniforms(p, frame, plan);
    const GLint bones = p.uniform("uBones");
    MaterialHandle current;
    // No figure is posed yet. Each pass starts over, because the bones sent to one program are not
    // seen by another.
    uint32_t posed = ~0u;
    for (uint32_t i : draws) {
        const SkinnedDraw& d = frame.skinnedDraws[i];
        const Material* m = material(d.material);
        uint32_t slot = slotOf(d.mesh.id);
        if (!m || slot >= meshes_.size() || !meshes_[slot].vao || !meshes_[slot].skinned) continue;
        if (d.material != current) {
            setMaterialUniforms(p, *m);
            if (transparent) setBlend(m->blend);
            current = d.material;
        }
        drawSkinnedRun(frame, d, meshes_[slot], bones, posed);
    }
}

// Runs inside drawShadowMap(), using its framebuffer, viewport and depth offset.
void GlRenderer::drawSkinnedShadows(const Frame& frame, const FramePlan& plan) {
    if (plan.skinnedShadow.empty() || !skinnedDepth_.ok()) return;
    skinnedDepth_.use();
    UniformMatrix4fv(skinnedDepth_.uniform("uLightViewProj"), 1, GL_FALSE, plan.lightViewProjection.m);
    const GLint bones = skinnedDepth_.uniform("uBones");
    uint32_t posed = ~0u;
    for (uint32_t i : plan.skinnedShadow) {
        const SkinnedDraw& d = frame.skinnedDraws[i];
        uint32_t slot = slotOf(d.mesh.id);
        if (slot >= meshes_.size() || !meshes_[slot].vao || !meshes_[slot].skinned) continue;
        drawSkinnedRun(frame, d, meshes_[slot], bones, posed);
    }
}

// Draws the marked opaque groups again as hulls, with the matrices they already have. It runs
// while depth writes are still on, after the figures are in the depth buffer.
void GlRenderer::drawOutlines(const Frame& frame, const FramePlan& plan) {
    if (plan.outlined.empty() || !outline_.ok()) return;
    outline_.use();
    setWorldUniforms(outline_, frame, plan);
    // At least 1 each way, so an empty viewport does not send a zero size to the shader.
    Uniform2f(outline_.uniform("uViewportSize"), std::max(plan.viewport.width, 1.0f), std::max(plan.viewport.height, 1.0f));
    // The hull is the back faces: the front ones would cover the figure itself.
    Enable(GL_CULL_FACE);
    CullFace(GL_FRONT);
    MaterialHandle current;
    for (uint32_t index : plan.outlined) {
        // The list holds positions in plan.opaque, not mesh slots, so it is valid only with the
        // same plan.
        const MeshGroup& g = plan.opaque[index];
        const Material* m = material(g.material);
        uint32_t slot = slotOf(g.mesh.id);
        if (!m || slot >= meshes_.size() || !meshes_[slot].vao) continue;
        if (g.material != current) {
            // A darker shade of the surface, never black: a dark line reads, a black one eats thin parts.
            const Color c = m->color;
            // A white surface gets an outline of 0.24, 0.24, 0.25, and a black one 0.02, 0.02,
            // 0.03.
            Uniform3f(outline_.uniform("uOutlineColor"), c.r * 0.22f + 0.02f, c.g * 0.22f + 0.02f, c.b * 0.22f + 0.03f);
            Uniform1f(outline_.uniform("uOutlineWidth"), m->outline);
            Uniform1i(outline_.uniform("uUseFog"), m->fog ? 1 : 0);
            current = g.material;
        }
        bindInstances(meshes_[slot], g.firstInstance);
        DrawElementsInstanced(GL_TRIANGLES, meshes_[slot].indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.count));
    }
    // Later passes only switch culling on and off and expect back faces to be the culled ones.
    CullFace(GL_BACK);
}

// Draws the batches in the plan's order from one shared vertex buffer, each batch being a range of
// it.
void GlRenderer::drawWorldEffects(const Frame& frame, const FramePlan& plan) {
    if (plan.worldBatches.empty() || !world_.ok()) return;
    stream(worldVbo_, worldCapacity_, plan.worldVertices.data(), plan.worldVertices.size() * sizeof(WorldVertex));
    world_.use();
    setWorldUniforms(world_, frame, plan);
    Uniform1i(world_.uniform("uTexture"), 0);
    BindVertexArray(worldVao_);
    for (const WorldBatch& b : plan.worldBatches) {
        setBlend(b.blend);
        Uniform4f(world_.uniform("uTint"), b.tint.r, b.tint.g, b.tint.b, b.tint.a);
        Uniform1i(world_.uniform("uHasTexture"), textureInfo(b.texture) ? 1 : 0);
        Uniform1i(world_.uniform("uUseFog"), b.fog ? 1 : 0);
        Uniform1i(world_.uniform("uAdditive"), b.blend == BlendMode::Additive ? 1 : 0);
        BindTexture(GL_TEXTURE_2D, texture(b.texture));
        DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    }
}

void GlRenderer::drawParticles(const Frame& frame, const FramePlan& plan) {
    if (plan.particleGroups.empty() || !particle_.ok()) return;
    stream(particleVbo_, particleCapacity_, plan.particles.data(), plan.particles.size() * sizeof(ParticleInstance));
    particle_.use();
    setWorldUniforms(particle_, frame, plan);
    Vector3 r = plan.cameraRight, u = plan.cameraUp;
    Uniform3f(particle_.uniform("uCameraRight"), r.x, r.y, r.z);
    Uniform3f(particle_.uniform("uCameraUp"), u.x, u.y, u.z);
    Uniform1i(particle_.uniform("uTexture"), 0);
    BindVertexArray(particleVao_);
    BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (const ParticleGroup& g : plan.particleGroups) {
        // As with mesh instances, the group's start is built into the attribute pointers: they are
        // set again for each group.
        size_t base = static_cast<size_t>(g.first) * sizeof(ParticleInstance);
        // Reads four floats starting at position, so the particle's size must lie directly after
        // its three coordinates.
        VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                            (void*)(base + offsetof(ParticleInstance, position)));
        VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                            (void*)(base + offsetof(ParticleInstance, rotation)));
        VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                            (void*)(base + offsetof(ParticleInstance, color)));
        // Particles are always blended: an Opaque group is drawn as Transparent.
        setBlend(g.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent);
        Uniform1i(particle_.uniform("uHasTexture"), textureInfo(g.texture) ? 1 : 0);
        Uniform1i(particle_.uniform("uAdditive"), g.blend == BlendMode::Additive ? 1 : 0);
        Uniform4f(particle_.uniform("uUvRect"), g.uv.x, g.uv.y, g.uv.width, g.uv.height);
        BindTexture(GL_TEXTURE_2D, texture(g.texture));
        // The four corners make one quad as a fan, repeated once per particle.
        DrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(g.count));
    }
}

// Runs after the resolve, straight onto the screen, so antialiasing does not touch text and
// panels. Batches keep the plan's order, later ones covering earlier ones.
void GlRenderer::drawUi(const FramePlan& plan) {
    if (plan.uiBatches.empty() || !ui_.ok()) return;
    stream(uiVbo_, uiCapacity_, plan.uiVertices.data(), plan.uiVertices.size() * sizeof(UiVertex));
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    setBlend(BlendMode::Transparent);
    ui_.use();
    Uniform2f(ui_.uniform("uScreen"), plan.screen.x, plan.screen.y);
    Uniform1i(ui_.uniform("uTexture"), 0);
    BindVertexArray(uiVao_);
    for (const UiBatch& b : plan.uiBatches) {
        if (b.clipped) {
            Enable(GL_SCISSOR_TEST);
            // The clip is passed on as it is, so it must already be in GL window pixels counted
            // from the bottom left. A negative size would be a GL error and leave the previous
            // rectangle in force; clamped to 0 it hides the batch.
            Scissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                    static_cast<GLsizei>(std::max(b.clip.width, 0.0f)), static_cast<GLsizei>(std::max(b.clip.height, 0.0f)));
        } else {
            // An unclipped batch must drop the rectangle left by the one before it.
            Disable(GL_SCISSOR_TEST);
        }
        BindTexture(GL_TEXTURE_2D, texture(b.texture));
        DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    }
    Disable(GL_SCISSOR_TEST);
}

}  // namespace silk

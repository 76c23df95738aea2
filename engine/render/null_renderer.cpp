/*
 * Keeps counts of uploads and live resources, and no resource data. One flag per slot tells a new
 * resource from an update, which keeps the live counts right when a slot is filled again or reused
 * after a release.
 */
#include "engine/render/null_renderer.h"

namespace silk {

namespace {
// True when the slot was empty, so an update of a live resource does not count as a new one.
bool occupy(std::vector<bool>& slots, uint32_t slot) {
    if (slot >= slots.size()) slots.resize(slot + 1, false);
    bool fresh = !slots[slot];
    slots[slot] = true;
    return fresh;
}
}  // namespace

void NullRenderer::uploadMesh(uint32_t slot, const MeshData&, bool) {
    ++meshUploads_;
    if (occupy(meshSlots_, slot)) ++liveMeshes_;
}

void NullRenderer::uploadTexture(uint32_t slot, const Image&, const TextureOptions&) {
    ++textureUploads_;
    if (occupy(textureSlots_, slot)) ++liveTextures_;
}

void NullRenderer::uploadTextureRegion(uint32_t slot, const Image& image, const TextureOptions& options, int x, int y,
                                       int width, int height) {
    // A region also counts as a texture upload, but leaves the slot flags and the live count
    // alone.
    ++textureUploads_;
    ++regionUploads_;
    lastRegion_ = {x, y, width, height};
}

void NullRenderer::releaseMesh(uint32_t slot) {
    // The count must drop before the flag is cleared; releasing an empty or unknown slot changes
    // nothing.
    if (slot < meshSlots_.size() && meshSlots_[slot]) --liveMeshes_;
    if (slot < meshSlots_.size()) meshSlots_[slot] = false;
}

void NullRenderer::releaseTexture(uint32_t slot) {
    if (slot < textureSlots_.size() && textureSlots_[slot]) --liveTextures_;
    if (slot < textureSlots_.size()) textureSlots_[slot] = false;
}

bool NullRenderer::readPixels(Image&) { return false; }

}  // namespace silk

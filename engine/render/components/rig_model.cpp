/*
 * Builds a figure from a named rig and keeps its look up to date. build() runs once: it lays out
 * the bones as child objects, picks a look, then makes either one skinned mesh or, when there is
 * no skin, a mesh renderer for each part. The lists of materials and groups hold the wanted state,
 * so the setters can change them before the build and reapply them after it. Parts are changed
 * directly through their renderers, while a skin has its draws marked dirty, and submit() resolves
 * them before it poses the bones and queues the draws. If the rig cannot be loaded, a plain block
 * stands in for the figure.
 */
#include "engine/render/components/rig_model.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/core/random.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/figure_mesh.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(RigModel);

namespace {

// Rigs never change once read, so every model of one shares it, kept in the assets library.
std::shared_ptr<const Rig> loadRig(const std::string& name, std::string& error) {
    assets::Library& library = assets::library();
    std::string relative = "rigs/" + name + ".json";
    const std::string key = library.key(relative);
    // A rig read earlier is handed out again without touching the file.
    if (std::shared_ptr<const Rig> kept = library.find<const Rig>(key)) return kept;
    std::string text;
    if (!assets::readText(relative, text, error)) return nullptr;
    animfile::Checker check(relative);
    auto json = check.parse(text);
    std::shared_ptr<const Rig> rig = json ? Rig::fromJson(*json, name, check) : nullptr;
    if (!rig) {
        error = relative + " has mistakes (listed above)";
        return nullptr;
    }
    // Reached only by a rig that parsed, so a broken file is read and reported again for the next
    // model that names it.
    return library.keep(key, std::move(rig));
}

MeshShape shapeOf(PartKind kind) {
    switch (kind) {
        case PartKind::Box: return MeshShape::Box;
        case PartKind::Sphere: return MeshShape::Sphere;
        case PartKind::Capsule: return MeshShape::Capsule;
        case PartKind::Cylinder: return MeshShape::Cylinder;
    }
    return MeshShape::Box;
}

GameObject& childNamed(World& world, Transform& parent, const std::string& name) {
    if (Transform* t = parent.find(name)) return t->gameObject();
    return *world.createObject(name, &parent);
}

}  // namespace

void RigSlotMaterial::describe(Describe<RigSlotMaterial>& d) {
    d.field("slot", &RigSlotMaterial::slot);
    d.field("material", &RigSlotMaterial::material);
}

void RigAttachment::describe(Describe<RigAttachment>& d) {
    d.field("bone", &RigAttachment::bone);
    d.field("object", &RigAttachment::object);
}

void RigSlotColor::describe(Describe<RigSlotColor>& d) {
    d.field("slot", &RigSlotColor::slot);
    d.field("color", &RigSlotColor::color);
}

void RigLook::describe(Describe<RigLook>& d) {
    d.field("body", &RigLook::body);
    d.field("groups", &RigLook::groups);
    d.field("colors", &RigLook::colors);
}

void RigModel::describe(Describe<RigModel>& d) {
    registerRenderAssetLoaders();
    d.field("rig", &RigModel::rig);
    d.field("materials", &RigModel::materials);
    d.field("groups", &RigModel::groups);
    d.field("attachments", &RigModel::attachments);
    d.field("looks", &RigModel::looks);
    d.field("castShadows", &RigModel::castShadows);
    d.op("ShowGroup", &RigModel::ShowGroup);
    d.op("HideGroup", &RigModel::HideGroup);
}

std::string RigModel::who() const { return gameObject().path() + " (RigModel)"; }

// Loads the rig on first need, which may be a setter called before build(). Either outcome is
// remembered, so a failure is logged once and not tried again on each call.
bool RigModel::ensureRig() {
    if (rig_) return true;
    if (rigFailed_) return false;
    std::string error;
    if (rig.empty()) error = "no rig named";
    else rig_ = loadRig(rig, error);
    if (!rig_) {
        rigFailed_ = true;
        log::error(who(), ": cannot load rig \"", rig, "\": ", error, "; showing a magenta block instead");
    }
    return rig_ != nullptr;
}

void RigModel::onCreate() { build(); }

void RigModel::build() {
    if (built_) return;
    // Without a rig, the early return below skips bones, looks, slots and attachments; everything
    // after it may count on rig_ being set.
    built_ = true;
    if (!ensureRig()) {
        buildFallback();
        return;
    }
    const Rig& r = *rig_;
    World& w = world();
    // Objects already there under the right names are taken over, so a copy of a built figure (or a
    // scene that spells out some bones to hang things on) does not grow a second skeleton.
    bones_.assign(r.bones.size(), {});
    for (size_t i = 0; i < r.bones.size(); ++i) {
        const Bone& b = r.bones[i];
        // The parent's object is read from the entries filled so far, so the rig has to list each
        // parent before its children.
        Transform& parent = b.parent < 0 ? transform() : bones_[b.parent]->transform();
        GameObject& bone = childNamed(w, parent, b.name);
        // Objects taken over are put back to the rig's rest pose too, whatever pose they were
        // saved or copied in.
        bone.transform().setLocal(b.position, b.rotation, Vector3::one());
        bones_[i] = &bone;
    }
    groupNames_ = r.groups();
    // Has to come before the body is chosen and before slots and groups are applied, because it
    // sets look_ and rewrites the groups list.
    pickLook();
    // A look's own body goes before the rig's. When both are empty there is no skin to load, and
    // the figure is made of parts.
    const std::string body = look_ >= 0 && !looks[look_].body.empty() ? looks[look_].body : r.body;
    if (!body.empty()) {
        std::string error;
        figure_ = FigureMesh::load(r, assets::library().key("rigs/" + rig + ".json"), body, error);
        if (!figure_)
            log::error(who(), ": cannot make the skin of rig \"", rig, "\": ", error, "; showing its parts instead");
    }
    // Covers both a rig without a body and a skin that failed to load, so exactly one of figure_
    // and the parts is in use.
    if (!figure_) buildParts();
    for (const RigSlotMaterial& m : materials)
        if (r.slotIndex(m.slot) < 0) log::error(who(), ": materials: the rig \"", rig, "\" has no slot \"", m.slot, "\"");
    for (const std::string& g : groups)
        if (std::find(groupNames_.begin(), groupNames_.end(), g) == groupNames_.end())
            log::error(who(), ": groups: the rig \"", rig, "\" has no part group \"", g, "\"");
    // Runs once the parts exist, since it writes to their renderers. With a skin there are no
    // parts and it just marks the draws dirty.
    for (size_t s = 0; s < r.slots.size(); ++s) applySlot(static_cast<int>(s));
    applyVisibility();
    // Done last, when the bones are in place. A bad entry is logged and skipped, and the ones
    // after it are still attached.
    for (size_t i = 0; i < attachments.size(); ++i) {
        const RigAttachment& a = attachments[i];
        GameObject* bone = this->bone(a.bone);
        GameObject* object = a.object.get();
        if (!bone) log::error(who(), ": attachments[", i, "]: the rig \"", rig, "\" has no bone \"", a.bone, "\"");
        else if (!object) log::error(who(), ": attachments[", i, "]: no object to attach to \"", a.bone, "\"");
        else object->transform().setParent(&bone->transform(), false);
    }
}

// A stable pick from where the figure first stands (to the centimetre), mixed so that neighbours a
// step apart seldom wear the same look.
void RigModel::pickLook() {
    if (looks.empty()) return;
    const Vector3 at = transform().position();
    uint32_t h = 2166136261u;
    for (float v : {at.x, at.y, at.z}) {
        // Metres become whole centimetres, so 1.231 and 1.234 both give 123 and pick the same
        // look. Going through a signed integer lets negative coordinates wrap to a definite value.
        h ^= static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 100.0f)));
        h *= 16777619u;
        // Multiplying carries bits upwards only, so the high ones are folded down to where the
        // remainder by a small number of looks can feel them.
        h ^= h >> 13;
    }
    look_ = static_cast<int>(h % looks.size());
    // Groups a look names are the looks' own: a copy of a dressed figure takes off what it was given.
    for (const RigLook& other : looks)
        for (const std::string& g : other.groups) std::erase(groups, g);
    const RigLook& l = looks[look_];
    // With groups hat and belt, one look naming hat and another naming cape, picking the second
    // leaves belt and cape. The test keeps a name that a look lists twice from going in twice.
    for (const std::string& g : l.groups)
        if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    // Just a report: a colour for an unknown slot is otherwise harmless, as slotColor() looks
    // colours up by the rig's own slot names.
    for (const RigSlotColor& c : l.colors)
        if (rig_->slotIndex(c.slot) < 0)
            log::error(who(), ": looks[", look_, "]: the rig \"", rig, "\" has no slot \"", c.slot, "\"");
}

// The chosen look's first colour for the slot wins, then the rig's own. Needs a loaded rig and a
// valid slot index.
Color RigModel::slotColor(int slot) const {
    const MaterialSlot& s = rig_->slots[slot];
    if (look_ >= 0)
        for (const RigSlotColor& c : looks[look_].colors)
            if (c.slot == s.name) return c.color;
    return {s.color.x, s.color.y, s.color.z, s.color.w};
}

void RigModel::buildParts() {
    const Rig& r = *rig_;
    World& w = world();
    parts_.clear();
    parts_.reserve(r.parts.size());
    for (size_t k = 0; k < r.parts.size(); ++k) {
        const RigPart& p = r.parts[k];
        // Named by its index in the rig, so a copy of a built figure finds its parts again, and
        // parts_ keeps the order of the rig's parts.
        GameObject& part = childNamed(w, bones_[p.bone]->transform(), "part." + std::to_string(k));
        part.transform().setLocal(p.offset, p.rotation, Vector3::one());
        auto* mr = part.getComponent<MeshRenderer>();
        if (!mr) mr = part.addComponent<MeshRenderer>();
        mr->setShape(shapeOf(p.kind), p.size);
        mr->castShadows = castShadows;
        // Stays at -1 for a part of no group, which applyVisibility() then leaves alone.
        int group = -1;
        if (!p.group.empty())
            group = static_cast<int>(std::find(groupNames_.begin(), groupNames_.end(), p.group) - groupNames_.begin());
        parts_.push_back({mr, r.slotIndex(p.slot), group});
    }
}

void RigModel::buildFallback() {
    GameObject& block = childNamed(world(), transform(), "part.missing");
    // Raised by 0.9, half of the block's height of 1.8.
    block.transform().setLocalPosition({0, 0.9f, 0});
    auto* mr = block.getComponent<MeshRenderer>();
    if (!mr) mr = block.addComponent<MeshRenderer>();
    mr->setShape(MeshShape::Box, {0.5f, 1.8f, 0.4f});
    mr->setMaterial(MaterialAsset::fallback());
    // The -1 for slot and group keeps the block out of slot colours and group switching.
    parts_.assign(1, {mr, -1, -1});
}

// Switches the renderer components and not their objects: whether an object is active belongs to
// its group, so a hidden costume piece stays hidden when the model is enabled again.
void RigModel::onEnable() {
    for (Part& p : parts_)
        if (MeshRenderer* mr = p.renderer.get()) mr->setEnabled(true);
}

void RigModel::onDisable() {
    for (Part& p : parts_)
        if (MeshRenderer* mr = p.renderer.get()) mr->setEnabled(false);
}

GameObject* RigModel::bone(std::string_view name) const {
    if (!rig_) return nullptr;
    int i = rig_->boneIndex(name);
    // The size test matters when a setter has loaded the rig before build() has made any bones.
    // The result is also null once the bone's object is gone.
    return i >= 0 && i < static_cast<int>(bones_.size()) ? bones_[i].get() : nullptr;
}

MeshRenderer* RigModel::part(int index) const {
    return index >= 0 && index < partCount() ? parts_[index].renderer.get() : nullptr;
}

bool RigModel::partShown(int index) const {
    MeshRenderer* mr = part(index);
    return mr && mr->isActiveAndEnabled();
}

// --- Slots -------------------------------------------------------------------------------------

const Asset<MaterialAsset>* RigModel::slotMaterial(std::string_view slot) const {
    // The last entry for a slot wins, as in the scene file.
    for (auto it = materials.rbegin(); it != materials.rend(); ++it)
        if (it->slot == slot) return it->material ? &it->material : nullptr;
    return nullptr;
}

bool RigModel::setSlotMaterial(std::string_view slot, const Asset<MaterialAsset>& material) {
    if (!ensureRig()) return false;
    int s = rig_->slotIndex(slot);
    if (s < 0) {
        log::error(who(), ": the rig \"", rig, "\" has no material slot \"", std::string(slot), "\"");
        return false;
    }
    // Dropping every older entry for the slot first leaves at most one; an empty material adds
    // none back, which is how a reset works.
    std::erase_if(materials, [&](const RigSlotMaterial& m) { return m.slot == slot; });
    if (material) materials.push_back({std::string(slot), material});
    // Before the build it is enough to change the list, as build() applies every slot.
    if (built_) applySlot(s);
    return true;
}

bool RigModel::setSlotMaterial(std::string_view slot, const std::string& materialPath) {
    return setSlotMaterial(slot, MaterialAsset::load(materialPath, who()));
}

bool RigModel::resetSlotMaterial(std::string_view slot) { return setSlotMaterial(slot, Asset<MaterialAsset>{}); }

void RigModel::setMaterial(const Asset<MaterialAsset>& material) {
    if (!ensureRig()) return;
    // An empty material takes the override off each of the rig's slots and brings their colours
    // back.
    for (const MaterialSlot& s : rig_->slots) setSlotMaterial(s.name, material);
}

// Brings one slot in line with the materials list: its parts get the override, or the slot's
// colour if there is none. A skin picks the change up through the dirty flag at its next submit().
void RigModel::applySlot(int slot) {
    drawsDirty_ = true;
    const MaterialSlot& s = rig_->slots[slot];
    // Points into the materials list, so it must not be held across a change to that list.
    const Asset<MaterialAsset>* m = slotMaterial(s.name);
    for (Part& p : parts_) {
        if (p.slot != slot) continue;
        MeshRenderer* mr = p.renderer.get();
        if (!mr) continue;
        if (m) mr->setMaterial(*m);
        else mr->setColor(slotColor(slot));
    }
}

// --- Groups ------------------------------------------------------------------------------------

bool RigModel::groupVisible(std::string_view group) const {
    // A group is hidden unless it is listed.
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool RigModel::setGroupVisible(std::string_view group, bool visible) {
    if (!ensureRig()) return false;
    // Asks the rig itself, because groupNames_ stays empty until build() has run.
    std::vector<std::string> known = rig_->groups();
    if (std::find(known.begin(), known.end(), group) == known.end()) {
        log::error(who(), ": the rig \"", rig, "\" has no part group \"", std::string(group), "\"");
        return false;
    }
    // Erasing first means that showing a group twice still leaves a single entry.
    std::erase(groups, group);
    if (visible) groups.emplace_back(group);
    if (built_) applyVisibility();
    return true;
}

void RigModel::applyVisibility() {
    drawsDirty_ = true;
    // One flag for each group, in the order of groupNames_, kept for resolveDraws() so that a
    // skin's runs can be tested by index instead of by name.
    groupShown_.resize(groupNames_.size());
    for (size_t g = 0; g < groupNames_.size(); ++g) groupShown_[g] = groupVisible(groupNames_[g]);
    for (Part& p : parts_) {
        if (p.group < 0) continue;
        MeshRenderer* mr = p.renderer.get();
        if (mr) mr->gameObject().setActive(groupVisible(groupNames_[p.group]));
    }
}

// --- Skinned figures -----------------------------------------------------------------------------

// Each bone's world matrix from its parent's and its own local pose, down the rig in order: one matrix
// product a bone. A bone taken out of the figure (moved under another object) is read from the world.
void RigModel::poseBones(Matrix4* out) const {
    const Transform& self = transform();
    const Matrix4 root = Matrix4::trs(self.position(), self.rotation(), self.lossyScale());
    const Rig& r = *rig_;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const GameObject* bone = bones_[i].get();
        if (!bone) {
            // A lost bone takes its parent's matrix, so its skin follows the parent and its
            // children still have something to build on. The parent's entry is already written, as
            // parents come first.
            out[i] = r.bones[i].parent < 0 ? root : out[r.bones[i].parent];
            continue;
        }
        const Transform& t = bone->transform();
        const Transform* parent = t.parent();
        const int p = r.bones[i].parent;
        // Null when the parent bone's object is gone; the test below then fails and the bone is
        // read from the world.
        const Transform* expected = p < 0 ? &self : (bones_[p] ? &bones_[p]->transform() : nullptr);
        const Matrix4 local = Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
        if (parent && parent == expected) out[i] = (p < 0 ? root : out[p]) * local;
        else out[i] = Matrix4::trs(t.position(), t.rotation(), t.lossyScale());
    }
}

void RigModel::resolveDraws(RenderSystem& system) {
    // A new serial means that the handles held here belong to another render system, so the mesh
    // and the slot colours are fetched afresh.
    if (serial_ != system.serial()) {
        serial_ = system.serial();
        meshHandle_ = {};
        slotColors_.clear();
        drawsDirty_ = true;
    }
    if (!meshHandle_) {
        // Uploads are kept with the figure by serial, so the first model to draw it creates the
        // mesh and others sharing the figure reuse the handle.
        auto* entry = figure_->uploads.find(serial_);
        if (!entry) {
            entry = &figure_->uploads.claim(serial_);
            entry->handle = system.renderer().createMesh(figure_->mesh);
        }
        meshHandle_ = entry->handle;
    }
    const Rig& r = *rig_;
    // Made once for each render system, since the look behind these colours is picked during the
    // build.
    if (slotColors_.empty()) {
        slotColors_.reserve(r.slots.size());
        for (size_t s = 0; s < r.slots.size(); ++s) slotColors_.push_back(system.colorMaterial(slotColor(static_cast<int>(s))));
    }
    runDraws_.resize(figure_->runs.size());
    for (size_t k = 0; k < figure_->runs.size(); ++k) {
        const FigureRun& run = figure_->runs[k];
        RunDraw& d = runDraws_[k];
        // Runs without a group always show; a group index beyond the flags counts as hidden.
        d.shown = run.group < 0 || (run.group < static_cast<int>(groupShown_.size()) && groupShown_[run.group]);
        const Asset<MaterialAsset>* m = run.slot < static_cast<int>(r.slots.size()) ? slotMaterial(r.slots[run.slot].name) : nullptr;
        // A material asset's handle follows its changes, so it is asked again every frame.
        d.material = m ? MaterialHandle{} : slotColors_[std::min<size_t>(run.slot, slotColors_.size() - 1)];
    }
    drawsDirty_ = false;
}

void RigModel::submit(Frame& frame, RenderSystem& system) {
    if (!figure_ || !rig_) return;
    if (drawsDirty_ || serial_ != system.serial() || !meshHandle_) resolveDraws(system);
    const auto n = static_cast<uint32_t>(bones_.size());
    posed_.resize(n);
    // Comes before worldSphere(), which reuses posed_ and would otherwise measure the previous
    // pose.
    poseBones(posed_.data());
    const uint32_t first = frame.addBones(n);
    // The inverse bind matrix takes a vertex from the skin's rest pose into the bone's space, and
    // the posed matrix takes it on into the world.
    for (uint32_t i = 0; i < n; ++i) frame.bones[first + i] = posed_[i] * figure_->inverseBind[i];
    Vector3 center;
    float radius = 0;
    if (!worldSphere(center, radius)) return;
    const Rig& r = *rig_;
    for (size_t k = 0; k < figure_->runs.size(); ++k) {
        const RunDraw& d = runDraws_[k];
        if (!d.shown) continue;
        const FigureRun& run = figure_->runs[k];
        MaterialHandle material = d.material;
        // An empty handle is the mark left by resolveDraws() for a slot with a material asset,
        // whose current handle is fetched now.
        if (!material) {
            const Asset<MaterialAsset>* m = slotMaterial(r.slots[run.slot].name);
            material = m ? (*m)->handle(system) : slotColors_[run.slot];
        }
        // Every run refers to the same block of bones and carries the sphere of the whole figure,
        // not one of its own.
        frame.skinnedDraws.push_back({meshHandle_, material, run.firstIndex, run.indexCount, first, n, center, radius,
                                      castShadows});
    }
}

bool RigModel::worldSphere(Vector3& center, float& radius) const {
    if (!figure_) return false;
    // Poses the bones here just when no submit() has done so yet; after that the sphere follows
    // the pose of the latest submit().
    if (posed_.size() != bones_.size()) {
        posed_.resize(bones_.size());
        poseBones(posed_.data());
    }
    // Starts inside out, so the first bone's extent replaces both corners.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool any = false;
    for (size_t i = 0; i < posed_.size() && i < figure_->reach.size(); ++i) {
        const BoneReach& reach = figure_->reach[i];
        // A negative radius marks a bone that moves no skin.
        if (reach.radius < 0) continue;
        Vector3 c = posed_[i].transformPoint(reach.center);
        Vector3 s = posed_[i].lossyScale();
        // The largest axis covers uneven scaling: a reach of 0.3 under a scale of 1, 2, 1 becomes
        // 0.6.
        float r = reach.radius * std::max({s.x, s.y, s.z});
        lo = Vector3::min(lo, c - Vector3{r, r, r});
        hi = Vector3::max(hi, c + Vector3{r, r, r});
        any = true;
    }
    if (!any) return false;
    center = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere holds the whole box: sides of 1, 2 and 2 have a diagonal of
    // 3 and give 1.5.
    radius = (hi - lo).length() * 0.5f;
    return true;
}

// Finds a world point on the visible figure, for particles to start from. On false, `world` holds
// nothing to use.
bool RigModel::randomPoint(Random& random, Vector3& world) const {
    if (figure_) {
        // A skin has no part renderers to ask whether they show, so the model's own state is
        // tested.
        if (!isActiveAndEnabled() || figure_->reach.empty()) return false;
        // A bone that moves some of the skin, then a point inside its reach, pulled in to stay on the body.
        for (int tries = 0; tries < 8; ++tries) {
            int b = random.range(0, static_cast<int>(figure_->reach.size()));
            const BoneReach& reach = figure_->reach[b];
            const GameObject* bone = b < static_cast<int>(bones_.size()) ? bones_[b].get() : nullptr;
            // A miss uses up one of the eight tries.
            if (reach.radius < 0 || !bone) continue;
            // Each axis strays by at most half the radius, so even a corner of this cube, about
            // 0.87 of the radius out, is inside the reach.
            Vector3 local = reach.center + Vector3{random.range(-0.5f, 0.5f), random.range(-0.5f, 0.5f),
                                                   random.range(-0.5f, 0.5f)} * reach.radius;
            // Reads the bone's transform as it is now, so it does not depend on submit() having
            // posed the figure.
            world = bone->transform().transformPoint(local);
            return true;
        }
        return false;
    }
    // A few tries at a part that is showing; hidden costume pieces emit nothing.
    for (int tries = 0; tries < 8 && partCount() > 0; ++tries) {
        int i = random.range(0, partCount());
        if (!partShown(i)) continue;
        MeshRenderer* source = part(i);
        Bounds b = source->localBounds();
        Vector3 local{random.range(b.min.x, b.max.x), random.range(b.min.y, b.max.y), random.range(b.min.z, b.max.z)};
        // The draw was made in the part's own bounds, so the point turns and scales with the part.
        world = source->worldMatrix().transformPoint(local);
        return true;
    }
    // Eight misses give up for this call. With one part in four showing, that happens about one
    // time in ten, as 0.75 to the eighth power is 0.1.
    return false;
}

}  // namespace silk

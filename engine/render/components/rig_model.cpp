#include "engine/render/components/rig_model.h"

#include <algorithm>

#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/components/mesh_renderer.h"

namespace silk {

SILK_COMPONENT(RigModel);

namespace {

// Rigs never change once read, so every model of one shares it, kept in the assets library.
std::shared_ptr<const Rig> loadRig(const std::string& name, std::string& error) {
    assets::Library& library = assets::library();
    std::string relative = "rigs/" + name + ".json";
    const std::string key = library.key(relative);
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

void RigModel::describe(Describe<RigModel>& d) {
    registerRenderAssetLoaders();
    d.field("rig", &RigModel::rig);
    d.field("materials", &RigModel::materials);
    d.field("groups", &RigModel::groups);
    d.field("attachments", &RigModel::attachments);
    d.field("castShadows", &RigModel::castShadows);
    d.op("ShowGroup", &RigModel::ShowGroup);
    d.op("HideGroup", &RigModel::HideGroup);
}

std::string RigModel::who() const { return gameObject().path() + " (RigModel)"; }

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
        Transform& parent = b.parent < 0 ? transform() : bones_[b.parent]->transform();
        GameObject& bone = childNamed(w, parent, b.name);
        bone.transform().setLocal(b.position, b.rotation, Vector3::one());
        bones_[i] = &bone;
    }
    groupNames_ = r.groups();
    parts_.clear();
    parts_.reserve(r.parts.size());
    for (size_t k = 0; k < r.parts.size(); ++k) {
        const RigPart& p = r.parts[k];
        GameObject& part = childNamed(w, bones_[p.bone]->transform(), "part." + std::to_string(k));
        part.transform().setLocal(p.offset, p.rotation, Vector3::one());
        auto* mr = part.getComponent<MeshRenderer>();
        if (!mr) mr = part.addComponent<MeshRenderer>();
        mr->setShape(shapeOf(p.kind), p.size);
        mr->castShadows = castShadows;
        int group = -1;
        if (!p.group.empty())
            group = static_cast<int>(std::find(groupNames_.begin(), groupNames_.end(), p.group) - groupNames_.begin());
        parts_.push_back({mr, r.slotIndex(p.slot), group});
    }
    for (const RigSlotMaterial& m : materials)
        if (r.slotIndex(m.slot) < 0) log::error(who(), ": materials: the rig \"", rig, "\" has no slot \"", m.slot, "\"");
    for (const std::string& g : groups)
        if (std::find(groupNames_.begin(), groupNames_.end(), g) == groupNames_.end())
            log::error(who(), ": groups: the rig \"", rig, "\" has no part group \"", g, "\"");
    for (size_t s = 0; s < r.slots.size(); ++s) applySlot(static_cast<int>(s));
    applyVisibility();
    for (size_t i = 0; i < attachments.size(); ++i) {
        const RigAttachment& a = attachments[i];
        GameObject* bone = this->bone(a.bone);
        GameObject* object = a.object.get();
        if (!bone) log::error(who(), ": attachments[", i, "]: the rig \"", rig, "\" has no bone \"", a.bone, "\"");
        else if (!object) log::error(who(), ": attachments[", i, "]: no object to attach to \"", a.bone, "\"");
        else object->transform().setParent(&bone->transform(), false);
    }
}

void RigModel::buildFallback() {
    GameObject& block = childNamed(world(), transform(), "part.missing");
    block.transform().setLocalPosition({0, 0.9f, 0});
    auto* mr = block.getComponent<MeshRenderer>();
    if (!mr) mr = block.addComponent<MeshRenderer>();
    mr->setShape(MeshShape::Box, {0.5f, 1.8f, 0.4f});
    mr->setMaterial(MaterialAsset::fallback());
    parts_.assign(1, {mr, -1, -1});
}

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
    std::erase_if(materials, [&](const RigSlotMaterial& m) { return m.slot == slot; });
    if (material) materials.push_back({std::string(slot), material});
    if (built_) applySlot(s);
    return true;
}

bool RigModel::setSlotMaterial(std::string_view slot, const std::string& materialPath) {
    return setSlotMaterial(slot, MaterialAsset::load(materialPath, who()));
}

bool RigModel::resetSlotMaterial(std::string_view slot) { return setSlotMaterial(slot, Asset<MaterialAsset>{}); }

void RigModel::setMaterial(const Asset<MaterialAsset>& material) {
    if (!ensureRig()) return;
    for (const MaterialSlot& s : rig_->slots) setSlotMaterial(s.name, material);
}

void RigModel::applySlot(int slot) {
    const MaterialSlot& s = rig_->slots[slot];
    const Asset<MaterialAsset>* m = slotMaterial(s.name);
    for (Part& p : parts_) {
        if (p.slot != slot) continue;
        MeshRenderer* mr = p.renderer.get();
        if (!mr) continue;
        if (m) mr->setMaterial(*m);
        else mr->setColor({s.color.x, s.color.y, s.color.z, s.color.w});
    }
}

// --- Groups ------------------------------------------------------------------------------------

bool RigModel::groupVisible(std::string_view group) const {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool RigModel::setGroupVisible(std::string_view group, bool visible) {
    if (!ensureRig()) return false;
    std::vector<std::string> known = rig_->groups();
    if (std::find(known.begin(), known.end(), group) == known.end()) {
        log::error(who(), ": the rig \"", rig, "\" has no part group \"", std::string(group), "\"");
        return false;
    }
    std::erase(groups, group);
    if (visible) groups.emplace_back(group);
    if (built_) applyVisibility();
    return true;
}

void RigModel::applyVisibility() {
    for (Part& p : parts_) {
        if (p.group < 0) continue;
        MeshRenderer* mr = p.renderer.get();
        if (mr) mr->gameObject().setActive(groupVisible(groupNames_[p.group]));
    }
}

}  // namespace silk

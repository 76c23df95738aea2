#pragma once
// A figure built from a rig file (assets/rigs/<rig>.json): its bones become child objects named as the
// bones, posed at the bind pose (an animator finds them by name and writes their local poses). A rig with
// a body is drawn as one skinned mesh (engine/render/figure_mesh.h), a run of triangles per slot, each
// wearing the material of its slot, posed by the bone objects wherever they are (an animator's pose or a
// ragdoll's bodies); a rig without one gets its parts as objects under their bones with mesh renderers.
// Optional part groups (a costume's extra pieces) are shown only while switched on.
//
//   model->setSlotMaterial("suit", noirSuit);     // one slot
//   model->setMaterial(deadMaterial);              // every slot
//   model->setGroupVisible("noir", true);
//   GameObject* hand = model->bone("hand_r");
//
// `looks` lets one template dress a crowd: each look names a body file (a build: slim, broad, heavy),
// groups to show (a cap, hair) and slot colours (trousers, shirt). A figure wears one, picked once from
// where it first stands, so a level always shows the same crowd and no game random is drawn for it. The
// groups the looks name belong to them: only the worn look's are shown from the start.
//
// Objects named in `attachments` are moved under a bone when the figure is built, keeping the local
// placement the scene gave them (a web's start point in the hand). Disabling the component hides the
// whole figure.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/matrix4.h"
#include "engine/render/components/material_asset.h"

namespace silk {

class Rig;
class MeshRenderer;
class Random;
class RenderSystem;
struct FigureMesh;
class Frame;

struct RigSlotMaterial {
    std::string slot;
    Asset<MaterialAsset> material;
    static void describe(Describe<RigSlotMaterial>& d);
};

struct RigAttachment {
    std::string bone;
    Ref<GameObject> object;
    static void describe(Describe<RigAttachment>& d);
};

struct RigSlotColor {
    std::string slot;
    Color color;
    static void describe(Describe<RigSlotColor>& d);
};

struct RigLook {
    std::string body;                  // empty: the rig's own
    std::vector<std::string> groups;   // shown as well as the model's
    std::vector<RigSlotColor> colors;  // slots the scene gives no material keep these
    static void describe(Describe<RigLook>& d);
};

class RigModel : public Component {
public:
    std::string rig;                          // file name under assets/rigs, without ".json"
    std::vector<RigSlotMaterial> materials;   // slots not named keep the rig's colour
    std::vector<std::string> groups;          // part groups shown from the start
    std::vector<RigAttachment> attachments;
    std::vector<RigLook> looks;
    bool castShadows = true;

    static void describe(Describe<RigModel>& d);

    // Builds the bones and parts (once; a copy of a built figure reuses the objects it copied).
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    bool built() const { return built_; }

    const Rig* rigData() const { return rig_.get(); }
    // The look worn (an index into `looks`), -1 with none.
    int look() const { return look_; }
    GameObject* bone(std::string_view name) const;

    // False, with an error naming this object, for a slot or group the rig does not have.
    bool setSlotMaterial(std::string_view slot, const Asset<MaterialAsset>& material);
    bool setSlotMaterial(std::string_view slot, const std::string& materialPath);
    // Back to the rig's own colour for the slot.
    bool resetSlotMaterial(std::string_view slot);
    void setMaterial(const Asset<MaterialAsset>& material);
    const Asset<MaterialAsset>* slotMaterial(std::string_view slot) const;
    bool setGroupVisible(std::string_view group, bool visible);
    bool groupVisible(std::string_view group) const;

    // Scene bindings: ShowGroup / HideGroup take the group's name.
    void ShowGroup(std::string group) { setGroupVisible(group, true); }
    void HideGroup(std::string group) { setGroupVisible(group, false); }

    // A skinned figure's draws: one per shown run, posed by its bones (the render system calls it).
    void submit(Frame& frame, RenderSystem& system);
    bool skinned() const { return figure_ != nullptr; }
    const FigureMesh* figure() const { return figure_.get(); }
    // A point on or in the figure as it stands, in world space (effects rising from the body); false
    // when nothing of it shows.
    bool randomPoint(Random& random, Vector3& world) const;
    // The world sphere around the posed figure, from its bones' reach (no vertex is skinned for it).
    bool worldSphere(Vector3& center, float& radius) const;

    // The part renderers of a figure drawn as parts, in the rig's part order (empty until built, and
    // for a skinned figure).
    int partCount() const { return static_cast<int>(parts_.size()); }
    MeshRenderer* part(int index) const;
    int partSlot(int index) const { return parts_[index].slot; }
    bool partShown(int index) const;

private:
    struct Part {
        Ref<MeshRenderer> renderer;
        int slot = -1;
        int group = -1;
    };
    void build();
    void buildParts();
    void buildFallback();
    void poseBones(Matrix4* out) const;
    void resolveDraws(RenderSystem& system);
    bool ensureRig();
    std::string who() const;
    void applySlot(int slot);
    void pickLook();
    Color slotColor(int slot) const;
    void applyVisibility();

    // The fields `materials` and `groups` are the state: the setters edit them, so a dump shows
    // what the figure wears.
    std::shared_ptr<const Rig> rig_;
    bool rigFailed_ = false;
    bool built_ = false;
    int look_ = -1;
    std::vector<Ref<GameObject>> bones_;
    std::vector<Part> parts_;
    std::vector<std::string> groupNames_;
    // Skinned figures: the mesh, whether each group shows, and what the draws were resolved to.
    std::shared_ptr<const FigureMesh> figure_;
    std::vector<bool> groupShown_;
    struct RunDraw {
        MaterialHandle material;
        bool shown = false;
    };
    std::vector<RunDraw> runDraws_;
    std::vector<MaterialHandle> slotColors_;
    MeshHandle meshHandle_;
    uint32_t serial_ = 0;
    bool drawsDirty_ = true;
    mutable std::vector<Matrix4> posed_;  // bone world matrices, kept so a frame allocates nothing
};

}  // namespace silk

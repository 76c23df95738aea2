// Rig models drawn as parts: the bones and parts a rig file becomes, slot materials, part groups, copies,
// attachments and what a missing rig looks like. The rig is the fixture "mannequin", a figure of parts
// only (the shipped figures are skinned: figure_test.cpp).
#include "engine/render/components/rig_model.h"

#include <cmath>

#include "engine/anim/rig.h"
#include "engine/data/assets.h"
#include "engine/render/components/particle_system.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

// The asset directory is global state. The initialiser of savedAssets runs before the constructor
// body, so it holds the directory from before the switch to the fixture figures, and the
// destructor puts that back for whatever test runs next.
struct RigModelTest : testing::ComponentWorld {
    std::string savedAssets = assets::directory();
    RigModelTest() { assets::setDirectory(std::string(SILK_FIXTURE_DIR) + "/figures"); }
    ~RigModelTest() override { assets::setDirectory(savedAssets); }

    // Returns a figure that is already built: setActive(true) triggers the build, so the rig name
    // must be set before it. Tests that need other fields in place before the build make their own
    // object instead.
    RigModel* hero(const std::string& name = "Hero", Vector3 at = {}) {
        GameObject* g = object(name, at);
        g->setActive(false);  // fields first, as a scene file sets them, then the object comes alive
        auto* m = g->addComponent<RigModel>();
        m->rig = "mannequin";
        g->setActive(true);
        return m;
    }
    // Counts from the rig data by slot name, not from the component's parts, so it gives a count
    // to hold the component against. It dereferences rigData(), so the figure must be built.
    static int partsInSlot(const RigModel& m, const std::string& slot) {
        int n = 0;
        for (const RigPart& p : m.rigData()->parts) n += p.slot == slot;
        return n;
    }
};

TEST_F(RigModelTest, BuildsBonesAsNamedObjectsAtTheBindPoseAndPartsUnderThem) {
    camera({0, 1, -5});
    RigModel* m = hero("Hero", {2, 0, 0});
    ASSERT_TRUE(m->built());
    const Rig& rig = *m->rigData();
    // The pose is turned into positions relative to the figure. The figure has no rotation or
    // scale, so adding its place gives world positions: a bone at (0, 1, 0) in the model is
    // expected at (2, 1, 0).
    Pose bind = rig.modelSpace(rig.bindPose());
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        GameObject* b = m->bone(rig.bones[i].name);
        ASSERT_NE(b, nullptr) << rig.bones[i].name;
        EXPECT_EQ(b->name(), rig.bones[i].name);
        // A negative parent index marks a root bone, which hangs directly under the figure's own
        // object.
        GameObject* parent = rig.bones[i].parent < 0 ? &m->gameObject() : m->bone(rig.bones[rig.bones[i].parent].name);
        EXPECT_EQ(b->transform().parent(), &parent->transform()) << rig.bones[i].name;
        Vector3 want = Vector3{2, 0, 0} + bind[i].position;
        EXPECT_LT((b->transform().position() - want).length(), 1e-4f) << rig.bones[i].name;
    }
    // An animator finds bones by path under the figure.
    EXPECT_EQ(m->transform().find("root/hips/spine/chest/upper_arm_r/lower_arm_r/hand_r"), &m->bone("hand_r")->transform());

    // Fatal on a mismatch, because the loop below uses one index for both lists: part i of the
    // component is rig.parts[i].
    ASSERT_EQ(m->partCount(), static_cast<int>(rig.parts.size()));
    int ungrouped = 0;
    for (int i = 0; i < m->partCount(); ++i) {
        const RigPart& p = rig.parts[i];
        MeshRenderer* r = m->part(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->transform().parent(), &m->bone(rig.bones[p.bone].name)->transform());
        EXPECT_EQ(r->size, p.size);
        ungrouped += p.group.empty();
    }
    // drawn() is read after a frame has run. With one draw per visible part and no other mesh in
    // the scene, the draw count equals the number of parts without a group.
    frame();
    EXPECT_EQ(static_cast<int>(drawn().meshDraws.size()), ungrouped) << "optional groups start hidden";
}

TEST_F(RigModelTest, SlotMaterialsChangeOnlyTheirSlotsPartsAndResetToTheRigColour) {
    camera({0, 1, -5});
    RigModel* m = hero();
    frame();
    // Reduces each part to the material it would draw with: its own asset if it has one, otherwise
    // the one made for its flat colour. Comparing lists later relies on colorMaterial giving the
    // same handle for the same colour.
    auto colours = [&] {
        std::vector<MaterialHandle> out;
        for (int i = 0; i < m->partCount(); ++i) {
            MeshRenderer* r = m->part(i);
            out.push_back(r->material ? r->material->handle(rs()) : rs().colorMaterial(r->color));
        }
        return out;
    };
    std::vector<MaterialHandle> before = colours();
    int suitSlot = m->rigData()->slotIndex("suit");
    // The slot stores three colour components, so alpha is filled in as 1 to compare with the
    // renderer's colour.
    Color suitColour{m->rigData()->slots[suitSlot].color.x, m->rigData()->slots[suitSlot].color.y,
                     m->rigData()->slots[suitSlot].color.z, 1};
    // Relies on the fixture's first part belonging to the suit slot.
    EXPECT_EQ(m->part(0)->color, suitColour) << "until the scene says otherwise, the slot's colour";

    Asset<MaterialAsset> noir = MaterialAsset::make(Material(Color::black()));
    ASSERT_TRUE(m->setSlotMaterial("suit", noir));
    std::vector<MaterialHandle> after = colours();
    int changed = 0;
    for (int i = 0; i < m->partCount(); ++i) {
        bool suit = m->partSlot(i) == suitSlot;
        // Checks both directions at once: a suit part must change and a part of another slot must
        // not.
        EXPECT_EQ(after[i] != before[i], suit) << "part " << i;
        changed += after[i] != before[i];
    }
    // The loop alone would also pass if partSlot matched nothing and nothing changed. The count
    // taken from the rig's slot names catches that.
    EXPECT_EQ(changed, partsInSlot(*m, "suit"));
    ASSERT_EQ(m->materials.size(), 1u) << "the field shows what the figure wears";
    EXPECT_EQ(m->materials[0].slot, "suit");

    ASSERT_TRUE(m->resetSlotMaterial("suit"));
    EXPECT_EQ(colours(), before);
    // A reset removes the slot's entry from the field; it does not leave one behind with an empty
    // material.
    EXPECT_TRUE(m->materials.empty());

    Asset<MaterialAsset> dead = MaterialAsset::make(Material(Color::gray()));
    // Without a slot name the material goes to every part. Comparing pointers shows that the parts
    // share this asset and do not hold copies.
    m->setMaterial(dead);
    for (int i = 0; i < m->partCount(); ++i) EXPECT_EQ(m->part(i)->material.get(), dead.get()) << "part " << i;

    log::Capture log;
    EXPECT_FALSE(m->setSlotMaterial("cape", noir));
    EXPECT_TRUE(log.contains(log::Level::Error, "Hero (RigModel)"));
    EXPECT_TRUE(log.contains(log::Level::Error, "\"cape\""));
}

TEST_F(RigModelTest, PartGroupsShowAndHideByNameAlsoFromSceneBindings) {
    camera({0, 1, -5});
    RigModel* m = hero();
    // partShown adds 1 for each visible part, so the result is 0 when the group is hidden and the
    // group's full size when it is shown: 4 for noir and 6 for punk in this fixture.
    auto shownIn = [&](const std::string& group) {
        int n = 0;
        for (int i = 0; i < m->partCount(); ++i)
            if (m->rigData()->parts[i].group == group) n += m->partShown(i);
        return n;
    };
    EXPECT_EQ(shownIn("noir"), 0);
    ASSERT_TRUE(m->setGroupVisible("noir", true));
    EXPECT_EQ(shownIn("noir"), 4);
    EXPECT_TRUE(m->groupVisible("noir"));
    // callOp reaches the same switch by operation name and string argument, the form a scene
    // binding uses.
    EXPECT_TRUE(m->callOp("ShowGroup", std::string("punk")));
    EXPECT_EQ(shownIn("punk"), 6);
    EXPECT_TRUE(m->callOp("HideGroup", std::string("noir")));
    EXPECT_EQ(shownIn("noir"), 0);
    // The field lists the visible groups only, so noir is gone again while punk, shown in between,
    // stays.
    EXPECT_EQ(m->groups, (std::vector<std::string>{"punk"}));

    log::Capture log;
    EXPECT_FALSE(m->setGroupVisible("pirate", true));
    EXPECT_TRUE(log.contains(log::Level::Error, "\"pirate\""));

    // Disabling the figure hides everything; enabling brings back what was shown.
    frame();
    // Punk is still visible here, so the count includes optional parts. Matching it after enabling
    // proves that the group choice survived, not just the default parts.
    size_t shown = drawn().meshDraws.size();
    m->setEnabled(false);
    frame();
    EXPECT_TRUE(drawn().meshDraws.empty());
    m->setEnabled(true);
    frame();
    EXPECT_EQ(drawn().meshDraws.size(), shown);
}

TEST_F(RigModelTest, SettingsBeforeTheFigureIsBuiltApplyWhenItIs) {
    GameObject* g = object("Waiting");
    g->setActive(false);
    auto* m = g->addComponent<RigModel>();
    m->rig = "mannequin";
    Asset<MaterialAsset> red = MaterialAsset::make(Material(Color::red()));
    // Both setters succeed while built() is still false, so the component has to keep the settings
    // and apply them during the build that activation starts.
    ASSERT_TRUE(m->setSlotMaterial("trim", red));
    ASSERT_TRUE(m->setGroupVisible("undies", true));
    EXPECT_FALSE(m->built());
    g->setActive(true);
    ASSERT_TRUE(m->built());
    for (int i = 0; i < m->partCount(); ++i) {
        const RigPart& p = m->rigData()->parts[i];
        if (p.slot == "trim") {
            EXPECT_EQ(m->part(i)->material.get(), red.get());
        }
        if (p.group == "undies") {
            EXPECT_TRUE(m->partShown(i));
        }
    }
}

TEST_F(RigModelTest, ACopyOfABuiltFigureTakesOverItsObjectsInsteadOfGrowingASecondSkeleton) {
    RigModel* m = hero();
    // Shown before copying, so the copy has a state that differs from the default to carry over.
    m->setGroupVisible("noir", true);
    GameObject* copy = world.instantiate(m->gameObject(), {5, 0, 0}, {});
    auto* cm = copy->getComponent<RigModel>();
    ASSERT_TRUE(cm->built());
    // A second skeleton would add another root under the copy, or more children under a bone such
    // as the hips, and these counts would then differ.
    EXPECT_EQ(copy->transform().childCount(), m->transform().childCount());
    EXPECT_EQ(m->bone("hips")->transform().childCount(), cm->bone("hips")->transform().childCount());
    EXPECT_EQ(cm->partCount(), m->partCount());
    EXPECT_TRUE(cm->groupVisible("noir"));
    // Equal counts could also come from a copy that still points at the source's parts, so the
    // part must be a different object and lie inside the copy's own hierarchy.
    EXPECT_NE(cm->part(0), m->part(0));
    EXPECT_TRUE(cm->part(0)->transform().isChildOf(copy->transform()));
}

TEST_F(RigModelTest, AttachmentsMoveUnderTheirBoneKeepingTheirLocalPlacement) {
    GameObject* g = object("Hero");
    g->setActive(false);
    GameObject* tip = object("WebStart", {0.05f, -0.1f, 0}, &g->transform());
    GameObject* stray = object("Stray", {}, &g->transform());
    auto* m = g->addComponent<RigModel>();
    m->rig = "mannequin";
    // The second entry names a bone the rig lacks. Its index is 1, which is why the error is
    // expected to mention attachments[1].
    m->attachments = {{"hand_r", tip}, {"tail", stray}};
    // The capture must exist before activation, because attachments are resolved during the build.
    log::Capture log;
    g->setActive(true);
    EXPECT_EQ(tip->transform().parent(), &m->bone("hand_r")->transform());
    // The local offset is kept as it was, so the object's world position shifts with its new
    // parent. Keeping the world position would have changed these numbers.
    EXPECT_EQ(tip->transform().localPosition(), (Vector3{0.05f, -0.1f, 0}));
    // A failed attachment stays where it was, under the figure, and does not stop the valid one
    // from moving.
    EXPECT_EQ(stray->transform().parent(), &g->transform());
    EXPECT_TRUE(log.contains(log::Level::Error, "attachments[1]"));
    EXPECT_TRUE(log.contains(log::Level::Error, "\"tail\""));
}

TEST_F(RigModelTest, AMissingRigIsLoggedAndShowsAMagentaBlock) {
    camera({0, 1, -5});
    GameObject* g = object("Ghost");
    g->setActive(false);
    auto* m = g->addComponent<RigModel>();
    m->rig = "no_such_rig";
    log::Capture log;
    g->setActive(true);
    EXPECT_TRUE(log.contains(log::Level::Error, "Ghost (RigModel)"));
    EXPECT_TRUE(log.contains(log::Level::Error, "rigs/no_such_rig.json"));
    EXPECT_EQ(m->bone("hips"), nullptr);
    // Unlike the call before a build, which is kept for later, this one fails: activation has
    // already tried to load the rig and found no slots.
    EXPECT_FALSE(m->setSlotMaterial("suit", MaterialAsset::fallback()));
    frame();
    // One draw in total: the placeholder stands in for the whole figure, and its material is pure
    // magenta.
    ASSERT_EQ(drawn().meshDraws.size(), 1u);
    EXPECT_EQ(rs().renderer().material(drawn().meshDraws[0].material)->color, Color(1, 0, 1));
}

TEST_F(RigModelTest, ParticlesEmitFromTheFiguresVisibleParts) {
    RigModel* m = hero("Hero", {0, 0, 0});
    auto* fx = object("Dissolve")->addComponent<ParticleSystem>();
    // With continuous emission off, the 200 particles come from the single emit call, so the count
    // below can be exact.
    fx->rateOverTime = 0;
    fx->setShapeRig(m);
    fx->emit(200);
    frame();
    ASSERT_EQ(fx->particleCount(), 200);
    for (const Particle& p : drawn().particles) {
        // The figure stands at the origin, so particles from its surface must lie between its feet
        // and head and within arm's reach sideways, with a little margin.
        EXPECT_GT(p.position.y, -0.05f);
        EXPECT_LT(p.position.y, 1.9f);
        EXPECT_LT(std::fabs(p.position.x), 0.6f);
    }
}

}  // namespace
}  // namespace silk

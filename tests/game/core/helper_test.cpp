// Helper.RemoveShadows: every mesh renderer of the loaded scenes stops casting shadows, a rig's parts
// and hidden objects included, also those a rig builds only after the call.

#include "engine/render/components/camera_component.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/rig_model.h"
#include "engine/render/render_system.h"
#include "game/core/helper.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;
using coretest::kFrame;

class RemoveShadows : public CoreTest {};

TEST_F(RemoveShadows, NoMeshCastsAShadowAfterwardsShownOrBuiltLaterToo) {
    silk::World world;
    silk::RenderSystem& rs = silk::RenderSystem::of(world);
    world.createScene("S");
    silk::GameObject* camera = world.createObject("Camera");
    camera->transform().setPosition({0, 1, -8});
    camera->addComponent<silk::CameraComponent>();
    world.createObject("Crate")->addComponent<silk::MeshRenderer>();
    silk::GameObject* hidden = world.createObject("Hidden");
    hidden->setActive(false);
    hidden->addComponent<silk::MeshRenderer>();
    // A rig builds on creation, so its file is named while the object is still inactive.
    auto rigged = [&](const char* name) {
        silk::GameObject* g = world.createObject(name);
        g->setActive(false);
        g->addComponent<silk::RigModel>()->rig = "hero";
        return g;
    };
    rigged("Hero")->setActive(true);
    silk::GameObject* later = rigged("Spare");
    // Another loaded scene counts as well.
    world.dontDestroyOnLoad(world.createObject("Kept"));
    world.findByPath("Kept")->addComponent<silk::MeshRenderer>();
    auto* helper = world.createObject("Helper")->addComponent<Helper>();

    auto casters = [&] {
        world.frame(kFrame);
        int n = 0;
        for (const auto& draw : rs.lastFrame().meshDraws) n += draw.castShadows ? 1 : 0;
        for (const auto& draw : rs.lastFrame().skinnedDraws) n += draw.castShadows ? 1 : 0;
        return n;
    };
    const size_t visibleDraws = [&] {
        casters();
        return rs.lastFrame().meshDraws.size() + rs.lastFrame().skinnedDraws.size();
    }();
    ASSERT_GT(visibleDraws, 4u) << "the crate, the kept box and the hero's skin, a draw per slot";
    ASSERT_EQ(casters(), static_cast<int>(visibleDraws));

    helper->RemoveShadows();
    EXPECT_EQ(casters(), 0);
    hidden->setActive(true);
    later->setActive(true);
    EXPECT_EQ(casters(), 0) << "shown and built after the call, still without shadows";
    EXPECT_GT(rs.lastFrame().meshDraws.size() + rs.lastFrame().skinnedDraws.size(), visibleDraws + 2);
}

}  // namespace

// The UI draws through the render system's overlay in the render phase of every frame.
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

TEST(RenderOverlayTest, CanvasesReachTheFrameTheRenderSystemSubmits) {
    UiWorld w({540, 960});
    auto renderer = std::make_unique<NullRenderer>();
    renderer->setTargetSize(540, 960);
    NullRenderer* null = renderer.get();
    RenderSystem& rs = RenderSystem::install(w.world, std::move(renderer));
    GameObject* root = w.canvas();
    w.panel("Panel", root, {400, 200});
    w.element("Label", root, {400, 100})->addComponent<Text>()->setText("金币");
    w.frames(2);
    const Frame& f = rs.lastFrame();
    ASSERT_EQ(f.uiQuads.size(), 1u);
    expectRect(f.uiQuads[0].rect, {170, 430, 200, 100});
    ASSERT_EQ(f.uiTexts.size(), 1u);
    EXPECT_EQ(null->stats().glyphs, 2);
    // A canvas switched off leaves the layer empty in the next frame.
    root->setActive(false);
    w.frames();
    EXPECT_TRUE(rs.lastFrame().uiQuads.empty());
}

}  // namespace
}  // namespace silk::ui::test

// Sprite renderers: what they hand the frame, and pictures that load or do not.
#include "engine/render/components/sprite_renderer.h"

#include "engine/render/image.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

using SpriteRendererTest = testing::ComponentWorld;

// A real PNG is written and read back through setSprite, then one frame is drawn and its sprite
// list inspected. Position and size use unequal components, so a swapped pair would show up.
TEST_F(SpriteRendererTest, SubmitsItsPlacementPictureAndTint) {
    Image picture(4, 4);
    picture.fill({10, 200, 30, 255});
    std::string file = ::testing::TempDir() + "web_mark.png";
    ASSERT_TRUE(writePng(file, picture));

    camera();
    GameObject* g = object("WebMark", {1, 2, 3});
    g->transform().setRotation(Quaternion::euler(0, 90, 0));
    g->transform().setLocalScale({2, 2, 2});
    auto* s = g->addComponent<SpriteRenderer>();
    s->setSprite(file);
    s->setColor(Color(1, 0, 0, 0.5f));
    s->size = {0.5f, 0.25f};
    s->uv = {0, 0, 0.5f, 1};
    frame();
    // This has to be an ASSERT: the next line takes a reference to element 0, which an empty list
    // does not have.
    ASSERT_EQ(drawn().sprites.size(), 1u);
    const SpriteDraw& d = drawn().sprites[0];
    EXPECT_TRUE(d.world.approximately(Matrix4::trs({1, 2, 3}, Quaternion::euler(0, 90, 0), {2, 2, 2})));
    EXPECT_EQ(d.color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(d.size, (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(d.uv, (Rect{0, 0, 0.5f, 1}));
    EXPECT_FALSE(d.billboard);
    const TextureInfo* t = rs().renderer().textureInfo(d.texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 4);
    const TextureHandle first = d.texture;  // the next frame refills the list `d` points into

    // A second mark with the same picture shares its texture.
    auto* other = object("Mark2")->addComponent<SpriteRenderer>();
    other->setSprite(file);
    other->billboard = true;
    frame();
    ASSERT_EQ(drawn().sprites.size(), 2u);
    // Index 1 is the second object created, so this also expects sprites in creation order here.
    EXPECT_EQ(drawn().sprites[1].texture, first);
    EXPECT_TRUE(drawn().sprites[1].billboard);
}

TEST_F(SpriteRendererTest, AMissingPictureIsLoggedAndShowsTheCheckerPattern) {
    camera();
    auto* s = object("Arrow")->addComponent<SpriteRenderer>();
    // The capture must exist before setSprite, because the errors are expected from that call
    // itself, before a frame is drawn.
    log::Capture log;
    s->setSprite("sprites/no_such_arrow.png");
    EXPECT_TRUE(log.contains(log::Level::Error, "Arrow (SpriteRenderer)"));
    EXPECT_TRUE(log.contains(log::Level::Error, "sprites/no_such_arrow.png"));
    frame();
    ASSERT_EQ(drawn().sprites.size(), 1u);
    const TextureInfo* t = rs().renderer().textureInfo(drawn().sprites[0].texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, missingTextureImage().width);
}

}  // namespace
}  // namespace silk

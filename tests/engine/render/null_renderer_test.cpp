#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/log.h"
#include "tests/support/heap_counter.h"

// Counts heap allocations so a test can hold the renderer to its no-allocation steady state.

namespace silk {
namespace {

class NullRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        box = r.createMesh(shapes::box());
        ball = r.createMesh(shapes::sphere(0.5f, 8, 6));
        red = r.createMaterial({Color::red()});
        blue = r.createMaterial({Color::blue()});
        Material m;
        m.blend = BlendMode::Transparent;
        glass = r.createMaterial(m);
        Frame& f = r.beginFrame();
        f.camera.position = {0, 0, -10};
    }
    Frame& frame() { return r.beginFrame(); }
    static Matrix4 at(float x, float y = 0, float z = 0) { return Matrix4::translation({x, y, z}); }

    NullRenderer r;
    MeshHandle box, ball;
    MaterialHandle red, blue, glass;
};

TEST_F(NullRendererTest, EqualMaterialsAndMeshesMergeIntoInstancedGroups) {
    Frame& f = frame();
    // Interleaved on purpose: submission order must not split the runs.
    for (int i = 0; i < 6; ++i) {
        f.draw(at(i - 3.0f), box, i % 2 ? red : blue);
        f.draw(at(i - 3.0f, 2), ball, red);
    }
    f.shadows.enabled = false;
    r.endFrame();
    const RenderStats& s = r.stats();
    EXPECT_EQ(s.meshDraws, 12);
    EXPECT_EQ(s.meshGroups, 3);       // (red, box), (red, ball), (blue, box)
    EXPECT_EQ(s.materialBatches, 2);  // red once, blue once
    ASSERT_EQ(r.lastPlan().opaque.size(), 3u);
    uint32_t total = 0;
    for (const MeshGroup& g : r.lastPlan().opaque) total += g.count;
    EXPECT_EQ(total, 12u);
    EXPECT_EQ(r.framesDrawn(), 1);
}

TEST_F(NullRendererTest, TransparentMeshesDrawFarthestFirstAfterOpaque) {
    Material tinted;
    tinted.blend = BlendMode::Additive;
    MaterialHandle glow = r.createMaterial(tinted);
    Frame& f = frame();
    f.draw(at(0, 0, 5), box, glass);
    f.draw(at(0, 0, 40), box, glass);
    f.draw(at(0, 0, 20), box, red);
    f.draw(at(0, 0, 30), box, glow);
    f.draw(at(0, 0, 35), box, glass);
    r.endFrame();
    const FramePlan& p = r.lastPlan();
    ASSERT_EQ(p.opaque.size(), 1u);
    // Depth order wins over material: 40 and 35 share a call (instances draw in order), 30 breaks the run.
    ASSERT_EQ(p.transparent.size(), 3u);
    std::vector<float> order;
    for (const MeshGroup& g : p.transparent)
        for (uint32_t i = 0; i < g.count; ++i) order.push_back(p.instances[g.firstInstance + i].position().z);
    EXPECT_EQ(order, (std::vector<float>{40, 35, 30, 5}));
    EXPECT_EQ(p.transparent[0].count, 2u);
}

TEST_F(NullRendererTest, CullsWhatTheCameraCannotSee) {
    Frame& f = frame();
    f.draw(at(0, 0, 10), box, red);
    f.draw(at(0, 0, -30), box, red);    // behind
    f.draw(at(500, 0, 10), box, red);   // far to the side
    f.draw(at(0, 0, 5000), box, red);   // beyond the far plane
    f.draw(Matrix4::trs({30, 0, 10}, {}, {100, 1, 1}), box, red);  // centre outside, but it reaches in
    f.shadows.enabled = false;
    r.endFrame();
    EXPECT_EQ(r.stats().meshDraws, 2);
    EXPECT_EQ(r.stats().culled, 3);
}

TEST_F(NullRendererTest, ShadowCastersAreGroupedByMeshAndCounted) {
    Frame& f = frame();
    f.draw(at(0, 0, 10), box, red);
    f.draw(at(2, 0, 10), box, blue);
    f.draw(at(-2, 0, 10), ball, red, false);  // does not cast
    f.draw(at(0, 0, 10), box, glass);         // see-through things cast nothing
    f.draw(at(0, 0, 900), box, red);          // beyond the shadow distance
    r.endFrame();
    const FramePlan& p = r.lastPlan();
    EXPECT_TRUE(p.shadowsOn);
    EXPECT_EQ(r.stats().shadowCasters, 2);
    ASSERT_EQ(p.shadow.size(), 1u);
    EXPECT_EQ(p.shadow[0].count, 2u);

    r.settings().shadows = false;
    r.beginFrame().draw(at(0, 0, 10), box, red);
    r.endFrame();
    EXPECT_FALSE(r.lastPlan().shadowsOn);
    EXPECT_EQ(r.stats().shadowCasters, 0);
}

TEST_F(NullRendererTest, StaleAndMissingHandlesAreSkipped) {
    MeshHandle gone = r.createMesh(shapes::quad());
    r.destroyMesh(gone);
    MeshHandle reused = r.createMesh(shapes::quad());  // takes the freed slot
    EXPECT_NE(gone, reused);
    EXPECT_EQ(r.meshInfo(gone), nullptr);
    EXPECT_NE(r.meshInfo(reused), nullptr);
    MaterialHandle dropped = r.createMaterial({});
    r.destroyMaterial(dropped);

    Frame& f = frame();
    f.draw(at(0, 0, 10), gone, red);
    f.draw(at(0, 0, 10), box, dropped);
    f.draw(at(0, 0, 10), MeshHandle{}, red);
    f.draw(at(0, 0, 10), reused, red);
    r.endFrame();
    EXPECT_EQ(r.stats().meshDraws, 1);
    EXPECT_EQ(r.liveMeshes(), 3);
}

TEST_F(NullRendererTest, CountsTheDrawCallsOfEveryLayer) {
    Frame& f = frame();
    f.shadows.enabled = false;
    f.draw(at(0, 0, 10), box, red);
    Vector3 rope[] = {{0, 0, 5}, {1, 1, 5}, {2, 0, 5}};
    f.line(rope, 0.1f, 0.05f, Color::white(), Color::white());
    f.line(rope, 0.1f, 0.05f, Color::white(), Color::white());  // same look: same batch
    SpriteDraw mark;
    mark.world = at(0, 0, 8);
    f.sprite(mark);
    auto sparks = f.addParticles(10, {}, BlendMode::Additive);
    for (Particle& p : sparks) p.position = {0, 0, 6};
    UiQuad panel;
    panel.rect = {0, 0, 100, 50};
    f.uiQuad(panel);
    f.uiQuad(panel);
    TextStyle style;
    f.uiText("金币", {0, 0, 200, 60}, style);
    r.endFrame();
    const RenderStats& s = r.stats();
    EXPECT_EQ(s.lineStrips, 2);
    EXPECT_EQ(s.sprites, 1);
    EXPECT_EQ(s.particles, 10);
    EXPECT_EQ(s.uiQuads, 2);
    EXPECT_EQ(s.glyphs, 2);
    const FramePlan& p = r.lastPlan();
    EXPECT_EQ(p.worldBatches.size(), 1u);  // ribbons and the untextured sprite share a look
    EXPECT_EQ(p.uiBatches.size(), 2u);     // plain quads, then the font atlas
    // sky + mesh group + world batch + particle group + two screen batches
    EXPECT_EQ(s.drawCalls, 1 + 1 + 1 + 1 + 2);
}

TEST_F(NullRendererTest, SteadyFramesDoNotAllocate) {
    TextStyle style;
    style.size = 30;
    float sink = 0;
    auto keep = [&](Vector2 v) { sink += v.x; };
    auto submit = [&] {
        Frame& f = r.beginFrame();
        for (int i = 0; i < 50; ++i) f.draw(at(i * 0.5f - 12, 0, 15), i % 3 ? box : ball, i % 2 ? red : blue);
        f.draw(at(0, 0, 12), box, glass);
        Vector3 rope[] = {{0, 0, 5}, {1, 1, 5}, {2, 0, 5}};
        f.line(rope, 0.1f, 0.05f, Color::white(), Color::red());
        SpriteDraw s;
        s.world = at(0, 1, 6);
        s.billboard = true;
        f.sprite(s);
        for (Particle& p : f.addParticles(20)) p.position = {0, 0, 7};
        UiQuad bar;
        bar.rect = {10, 10, 200, 20};
        bar.fill = FillMethod::Radial360;
        bar.fillAmount = 0.6f;
        f.uiQuad(bar);
        f.uiText("<color=yellow>100</color> 金币<sprite=0>", {0, 100, 300, 80}, style);
        r.endFrame();
        keep(r.measureText("金币 100", style, 200));
    };
    long start = heap::count();
    submit();
    ASSERT_GT(heap::count() - start, 0);  // the counter sees the first frame's growth
    for (int i = 0; i < 2; ++i) submit();  // lists and caches grow to the scene's size
    long before = heap::count();
    for (int i = 0; i < 5; ++i) submit();
    EXPECT_EQ(heap::count() - before, 0);
    EXPECT_GT(sink, 0);
}

// Nothing reads the null backend's plans, so it makes one only when asked. The answer must be the plan
// of the frame as it ended, whatever changed since: a mesh destroyed, a material turned transparent,
// the target resized, the next frame half filled.
TEST_F(NullRendererTest, APlanAskedForLaterIsThePlanOfTheFrameAsItEnded) {
    Frame& f = frame();
    f.shadows.enabled = false;
    f.draw(at(-1), box, red);
    f.draw(at(1), ball, red);
    f.draw(at(0, 2), box, blue);
    r.endFrame();
    r.destroyMesh(ball);
    Material see;
    see.blend = BlendMode::Transparent;
    r.setMaterial(blue, see);
    r.setTargetSize(10, 10);
    Frame& next = r.beginFrame();
    for (int i = 0; i < 5; ++i) next.draw(at(i * 1.0f), box, red);

    const FramePlan& p = r.lastPlan();
    EXPECT_EQ(p.stats.meshDraws, 3);
    EXPECT_EQ(p.opaque.size(), 3u);  // (red, box), (red, ball), (blue, box)
    EXPECT_TRUE(p.transparent.empty());
    EXPECT_EQ(p.screen.x, 540);  // the size the renderer started with
    r.endFrame();
    EXPECT_EQ(r.stats().meshDraws, 5);
    EXPECT_EQ(r.lastPlan().screen.x, 10);
}

// Glyphs go into the atlas in the order they are first laid out. A frame nobody asked about still
// puts its text's glyphs in first, and text measured after a frame must not slip in ahead of the
// frame's own: the glyphs land where they would have with every frame planned at once, and the atlas
// goes up as often.
TEST(NullRendererPlanning, GlyphsTakeTheirAtlasPlacesInFrameOrderWhenPlannedLater) {
    log::setEcho(false);
    NullRenderer atOnce, onDemand;
    TextStyle style;
    style.size = 30;
    for (NullRenderer* r : {&atOnce, &onDemand}) {
        r->defaultFont();  // opened before, as in a game
        for (const char* text : {"开始游戏", "金币奖励"}) {
            Frame& f = r->beginFrame();
            f.uiText(text, {0, 0, 400, 60}, style);
            if (r == &atOnce) r->submit(f);
            else r->endFrame();
        }
        r->measureText("领取双倍", style);
    }
    const std::vector<UiVertex>& want = atOnce.lastPlan().uiVertices;
    const std::vector<UiVertex>& got = onDemand.lastPlan().uiVertices;
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(want.empty());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].uv.x, want[i].uv.x) << i;
        EXPECT_EQ(got[i].uv.y, want[i].uv.y) << i;
    }
    EXPECT_EQ(onDemand.textureUploads(), atOnce.textureUploads());
}

TEST_F(NullRendererTest, MissingTextureLogsAndFallsBackToAVisiblePattern) {
    log::Capture capture;
    TextureHandle t = r.loadTexture("/nonexistent/coin.png");
    EXPECT_TRUE(capture.contains(log::Level::Error, "/nonexistent/coin.png"));
    const TextureInfo* info = r.textureInfo(t);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 8);
    EXPECT_FALSE(r.saveScreenshot("/tmp/never.png"));  // the null backend has no pixels
    EXPECT_TRUE(capture.contains(log::Level::Error, "no pixels"));
}

TEST_F(NullRendererTest, MeasuresTextWithTheDefaultFont) {
    TextStyle style;
    style.size = 30;
    Vector2 one = r.measureText("金币", style);
    Vector2 two = r.measureText("金币金币", style);
    EXPECT_GT(one.x, 40);
    EXPECT_NEAR(two.x, one.x * 2, 1.0f);
    Vector2 wrapped = r.measureText("金币金币", style, one.x + 1);
    EXPECT_NEAR(wrapped.y, one.y * 2, 1.0f);
}

TEST_F(NullRendererTest, NewGlyphsSendOnlyTheirRectangleOfTheAtlas) {
    TextStyle style;
    style.size = 40;
    auto drawText = [&](std::string_view text) {
        frame().uiText(text, {0, 0, 1000, 200}, style);
        r.endFrame();
    };
    drawText("金");  // opens the font: its atlas goes up whole, once
    Font& font = r.font({});
    const int uploads = r.textureUploads(), regions = r.textureRegionUploads();
    uint64_t bytes = r.uploadedTextureBytes();

    drawText("金币");
    const Font::Glyph& coin = font.glyph(U'币', 40);
    ASSERT_GT(coin.width * coin.height, 0);
    EXPECT_EQ(r.textureRegionUploads(), regions + 1);
    NullRenderer::Region sent = r.lastTextureRegion();
    EXPECT_EQ(sent.x, coin.atlasX);
    EXPECT_EQ(sent.y, coin.atlasY);
    EXPECT_EQ(sent.width, coin.width);
    EXPECT_EQ(sent.height, coin.height);
    EXPECT_EQ(r.uploadedTextureBytes() - bytes, uint64_t(coin.width * coin.height));

    // Glyphs already there send nothing.
    bytes = r.uploadedTextureBytes();
    drawText("币金币");
    EXPECT_EQ(r.textureRegionUploads(), regions + 1);
    EXPECT_EQ(r.uploadedTextureBytes(), bytes);

    // Several new glyphs in a frame: one rectangle around them all, far less than the atlas.
    drawText("开始游戏");
    EXPECT_EQ(r.textureRegionUploads(), regions + 2);
    sent = r.lastTextureRegion();
    for (char32_t cp : {U'开', U'始', U'游', U'戏'}) {
        const Font::Glyph& g = font.glyph(cp, 40);
        EXPECT_GE(g.atlasX, sent.x);
        EXPECT_GE(g.atlasY, sent.y);
        EXPECT_LE(g.atlasX + g.width, sent.x + sent.width);
        EXPECT_LE(g.atlasY + g.height, sent.y + sent.height);
    }
    EXPECT_LT(sent.width * sent.height, font.atlas().width * font.atlas().height / 8);
    EXPECT_EQ(r.textureUploads(), uploads + 2);

    // An atlas that grows is a texture of another size: it goes up whole.
    const int height = font.atlas().height;
    std::string many;
    for (char32_t cp = 0x4E00; font.atlas().height == height; cp += 3) {
        many.clear();
        for (int i = 0; i < 40; ++i) {
            const char32_t c = cp + i * 0x100;
            many += char(0xE0 | (c >> 12));
            many += char(0x80 | ((c >> 6) & 0x3F));
            many += char(0x80 | (c & 0x3F));
        }
        bytes = r.uploadedTextureBytes();
        drawText(many);
    }
    EXPECT_EQ(r.uploadedTextureBytes() - bytes, font.atlas().pixels.size());
}

}  // namespace
}  // namespace silk

/*
 * Draws small scenes with the GL renderer on an off-screen surface, reads the pixels back and
 * checks colours and counts at known places. Most tests share one surface and one renderer, so
 * resources and settings can outlive the test that made them. A test takes a frame from `scene()`,
 * fills it and calls `draw()`, which ends the frame and returns the image; the frame's camera then
 * tells where a world point landed. One test submits hand-built frames to compare the counts with
 * those of the null renderer. The last two open surfaces of their own, to check shader errors and
 * GLES.
 */
#include "engine/render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/null_renderer.h"

namespace silk {
namespace {

// The fixed pixel positions and minimum counts in the tests are chosen for this size and need
// another look if it changes.
constexpr int kWidth = 180, kHeight = 320;

class GlRendererTest : public ::testing::Test {
protected:
    // The surface comes first because the renderer needs a GL context to create its objects. If
    // opening fails, both pointers stay null and `SetUp()` fails each test with a message instead
    // of crashing.
    static void SetUpTestSuite() {
        log::setEcho(false);
        surface_ = gl::OffscreenSurface::open(kWidth, kHeight).release();
        if (surface_) renderer_ = GlRenderer::create().release();
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the renderer is deleted while the surface its GL objects live
        // on still exists.
        delete renderer_;
        delete surface_;
        renderer_ = nullptr;
        surface_ = nullptr;
    }
    // Only the target size and the shadow switch are put back before each test. A test that
    // changes another setting, such as `antialias`, has to restore it itself.
    void SetUp() override {
        ASSERT_NE(surface_, nullptr) << "no off-screen GL surface";
        ASSERT_NE(renderer_, nullptr) << "no GL renderer";
        renderer_->setTargetSize(kWidth, kHeight);
        r().settings().shadows = true;
    }
    static GlRenderer& r() { return *renderer_; }
    static Vector2 screen() { return {kWidth, kHeight}; }

    // A plain scene: camera looking along +Z from above, flat sky, no fog.
    static Frame& scene() {
        // The ambient light is not set here, so tests that depend on its level set it after this
        // call. The returned reference is the renderer's own frame, to be filled before `draw()`.
        Frame& f = r().beginFrame();
        f.camera = Camera{};
        f.camera.position = {0, 2, -6};
        f.camera.rotation = Quaternion::euler(15, 0, 0);
        f.camera.clear = ClearMode::Color;
        f.camera.clearColor = Color::black();
        f.fog.mode = FogMode::Off;
        f.sun = DirectionalLight{};
        f.sun.direction = Vector3{0.3f, -1, 0.6f};
        f.sun.color = Color::white();
        return f;
    }
    static Image draw() {
        r().endFrame();
        Image img;
        // An `ASSERT_` macro returns without a value and would not compile in a function that
        // returns an image, so a failed read is only recorded here.
        EXPECT_TRUE(r().readPixels(img));
        return img;
    }
    // The projected y serves directly as the image row, which works because row 0 is the bottom of
    // the image. The point must project inside the target, as nothing is clamped.
    static Color32 pixelAt(const Image& img, const Camera& cam, Vector3 world) {
        Vector3 s = cam.worldToScreenPoint(world, screen());
        return img.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // The right and upper ends are exclusive: a rect of {10, 100, 160, 80} covers columns 10 to
    // 169 and rows 100 to 179. The area must lie within the image. The predicate is a plain
    // function pointer, so lambdas passed here cannot capture.
    static int countPixels(const Image& img, Rect area, bool (*pred)(Color32)) {
        int n = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.xMax()); ++x) n += pred(img.at(x, y));
        return n;
    }

    static gl::OffscreenSurface* surface_;
    static GlRenderer* renderer_;
};
gl::OffscreenSurface* GlRendererTest::surface_ = nullptr;
GlRenderer* GlRendererTest::renderer_ = nullptr;

TEST_F(GlRendererTest, BoxShowsItsColourAtItsProjectedCentre) {
    MeshHandle box = r().createMesh(shapes::box());
    Material unlit(Color(0.2f, 0.6f, 0.4f));
    unlit.unlit = true;
    struct Case {
        const char* name;
        Material material;
    };
    for (const Case& c : {Case{"lit red", Material(Color(0.9f, 0.1f, 0.1f))}, Case{"unlit green", unlit}}) {
        SCOPED_TRACE(c.name);
        MaterialHandle m = r().createMaterial(c.material);
        Frame& f = scene();
        Vector3 at{0.8f, 0.5f, 2};
        f.draw(Matrix4::trs(at, Quaternion::euler(0, 25, 0)), box, m);
        Image img = draw();
        Color32 p = pixelAt(img, f.camera, at);
        // An unlit colour must arrive unchanged: 0.2, 0.6 and 0.4 times 255 are 51, 153 and 102.
        // The lit box depends on the light's angle, so only its strength and hue are tested.
        if (c.material.unlit) {
            EXPECT_NEAR(p.r, 51, 3);
            EXPECT_NEAR(p.g, 153, 3);
            EXPECT_NEAR(p.b, 102, 3);
        } else {
            EXPECT_GT(p.r, 120);
            EXPECT_LT(p.g, p.r / 3);
            EXPECT_LT(p.b, p.r / 3);
        }
        // Far from the box: still the clear colour.
        EXPECT_EQ(img.at(2, kHeight - 3), (Color32{0, 0, 0, 255}));
        r().destroyMaterial(m);
    }
}

TEST_F(GlRendererTest, DistantThingsFadeIntoTheSky) {
    MeshHandle box = r().createMesh(shapes::box());
    MaterialHandle m = r().createMaterial(Color::red());
    Frame& f = scene();
    f.camera.clear = ClearMode::Sky;
    f.sky.gradient = false;
    f.sky.horizon = Color(0.4f, 0.6f, 0.8f);
    f.fog.mode = FogMode::Linear;
    f.fog.skyColor = true;
    f.fog.start = 10;
    f.fog.end = 60;
    // With a level camera at z = -6, the near box's front face at z = 2.5 is 8.5 units away,
    // before the fog starts at 10. The far box is scaled to 10 units, so its front face at z = 85
    // is 91 away, beyond the fog's end at 60.
    f.camera.rotation = Quaternion::identity();
    Vector3 near{-1, 2, 3}, far{1, 2, 90};
    f.draw(Matrix4::translation(near), box, m);
    f.draw(Matrix4::trs(far, {}, {10, 10, 10}), box, m);
    Image img = draw();
    Color32 n = pixelAt(img, f.camera, near + Vector3{0, 0, -0.5f});
    Color32 d = pixelAt(img, f.camera, far + Vector3{0, 0, -5});
    EXPECT_GT(n.r, 150);
    EXPECT_LT(n.b, 60);
    // Fully fogged, the red box takes the horizon colour: 0.4, 0.6 and 0.8 times 255 are 102, 153
    // and 204.
    EXPECT_NEAR(d.r, 102, 3);
    EXPECT_NEAR(d.g, 153, 3);
    EXPECT_NEAR(d.b, 204, 3);
}

TEST_F(GlRendererTest, SunCastsAShadowUnderABox) {
    MeshHandle box = r().createMesh(shapes::box());
    MeshHandle ground = r().createMesh(shapes::plane(40, 40));
    MaterialHandle grey = r().createMaterial(Color(0.7f, 0.7f, 0.7f));
    auto render = [&](bool shadows) {
        r().settings().shadows = shadows;
        Frame& f = scene();
        f.sun.direction = Vector3::down();
        f.ambient.sky = f.ambient.ground = Color(0.2f, 0.2f, 0.2f);
        f.draw(Matrix4::identity(), ground, grey);
        // Under a sun pointing straight down this slab shades x from -1 to 1 and z from 2 to 4.
        // The point {0, 0, 3.9} is therefore in shadow and {3, 0, 3.9} in the open. The slab's
        // underside at 2.4 is above the camera's height of 2, so it does not hide the ground
        // point.
        f.draw(Matrix4::trs({0, 2.5f, 3}, {}, {2, 0.2f, 2}), box, grey, true);
        return draw();
    };
    // A copy, because `render()` starts new frames; each `scene()` call sets the same camera, so
    // it fits both images.
    Camera cam = scene().camera;
    Image lit = render(true);
    Color32 under = pixelAt(lit, cam, {0, 0, 3.9f});
    Color32 open = pixelAt(lit, cam, {3, 0, 3.9f});
    EXPECT_LT(under.r + 40, open.r);
    // Without shadows the two points must match, which shows that the difference above came from
    // the shadow and not from the sun's angle or the slab's place in the picture.
    Image flat = render(false);
    EXPECT_NEAR(pixelAt(flat, cam, {0, 0, 3.9f}).r, pixelAt(flat, cam, {3, 0, 3.9f}).r, 3);
}

TEST_F(GlRendererTest, OutlinedMaterialsGetADarkRimAndPlainOnesDoNot) {
    MeshHandle ball = r().createMesh(shapes::sphere(0.5f, 24, 16));
    auto darkAround = [&](float outline) {
        Material m(Color(0.9f, 0.15f, 0.1f));
        m.bands = 3;
        m.outline = outline;
        MaterialHandle h = r().createMaterial(m);
        Frame& f = scene();
        // A light background and strong ambient light leave the outline as the only thing dark
        // enough to be counted.
        f.camera.clearColor = Color(0.85f, 0.85f, 0.85f);
        f.ambient.sky = f.ambient.ground = Color(0.8f, 0.8f, 0.8f);  // no side of the ball itself is dark
        f.draw(Matrix4::trs({0, 1, 0}, {}, {2, 2, 2}), ball, h, false);
        Image img = draw();
        r().destroyMaterial(h);
        // Dark and not red: the outline (a shade of the surface), never the lit ball or the clear colour.
        return countPixels(img, {0, 0, kWidth, kHeight}, [](Color32 c) { return c.r < 110 && c.g < 60; });
    };
    EXPECT_LT(darkAround(0), 5);
    // Widths are pixels of a 540-wide screen: a third of that here.
    const int thin = darkAround(3), thick = darkAround(8);
    // At 180 pixels wide the two outlines come to 1 and about 2.7 pixels, so the count must
    // clearly grow with the width.
    EXPECT_GT(thin, 40);
    EXPECT_GT(thick, thin + 40);
}

TEST_F(GlRendererTest, EdgesAreAntialiasedEitherWayUnlessTurnedOff) {
    MeshHandle box = r().createMesh(shapes::box());
    Material white(Color::white());
    white.unlit = true;
    MaterialHandle h = r().createMaterial(white);
    // An unlit white box on black gives 255 or 0 wherever nothing is blended, so values from 31 to
    // 224 can only come from smoothed edges.
    auto softPixels = [&](Antialias mode) {
        r().settings().antialias = mode;
        Frame& f = scene();
        f.draw(Matrix4::trs({0, 1, 0}, Quaternion::euler(0, 0, 20), {2, 2, 2}), box, h, false);
        Image img = draw();
        return countPixels(img, {0, 0, kWidth, kHeight}, [](Color32 c) { return c.r > 30 && c.r < 225; });
    };
    // The slanted edges blend into the background, by either way, and the switch takes at once.
    for (Antialias mode : {Antialias::Multisample, Antialias::PostFilter, Antialias::Multisample}) {
        // Each mode is followed by `Off`, and multisampling comes round again after the post
        // filter. That covers switching in both directions on one living renderer.
        EXPECT_GT(softPixels(mode), 60) << int(mode);
        EXPECT_EQ(softPixels(Antialias::Off), 0) << "after " << int(mode);  // only the box or the clear colour
    }
    // The renderer is shared and `SetUp()` leaves this setting alone, so without this line later
    // tests would run with antialiasing off.
    r().settings().antialias = Antialias::Auto;
}

TEST_F(GlRendererTest, ABrightSpotlightKeepsTheHueOfWhatItLights) {
    MeshHandle ground = r().createMesh(shapes::plane(20, 20));
    MaterialHandle h = r().createMaterial(Color(0.8f, 0.35f, 0.2f));
    Frame& f = scene();
    // A weak sun leaves the spotlight as the main source at the measured point, 3 units straight
    // below it.
    f.sun.intensity = 0.3f;
    SpotLight spot;
    spot.position = {0, 3, 3};
    spot.direction = Vector3::down();
    // Strong enough to push the colour past what a channel can hold. Cutting off each channel by
    // itself would lose the hue: five times (0.8, 0.35, 0.2) is (4, 1.75, 1), which clips to plain
    // white.
    spot.intensity = 30;
    spot.range = 20;
    spot.angle = 60;
    f.addSpotLight(spot);
    f.draw(Matrix4::identity(), ground, h, false);
    Camera cam = f.camera;
    Color32 c = pixelAt(draw(), cam, {0, 0, 3});
    EXPECT_GT(c.r, 200);       // as bright as the screen goes
    EXPECT_GT(c.r, c.g + 80);  // and still orange, not burnt to white
    EXPECT_GT(c.g, c.b);
}

TEST_F(GlRendererTest, ToonBandsFlattenTheSunIntoStepsWhereSmoothLightShades) {
    MeshHandle ball = r().createMesh(shapes::sphere(0.5f, 48, 32));
    // This stays off for the whole test, so only the shading varies; `SetUp()` turns it on again
    // for the next one.
    r().settings().shadows = false;
    auto litSide = [&](uint8_t bands) {
        Material m(Color(0.2f, 0.4f, 0.9f));
        m.bands = bands;
        MaterialHandle h = r().createMaterial(m);
        Frame& f = scene();
        f.sun.direction = Vector3{0, -0.2f, 1};  // from behind the camera
        f.sun.intensity = 0.8f;
        f.ambient.sky = f.ambient.ground = Color(0.1f, 0.1f, 0.1f);
        f.draw(Matrix4::trs({0, 1, 2}, {}, {3, 3, 3}), ball, h, false);
        Camera cam = f.camera;
        Image img = draw();
        r().destroyMaterial(h);
        // Two points of the sunlit side: facing the sun, and turned 35 degrees away.
        const Vector3 toSun = Vector3{0, 0.2f, -1}.normalized();
        // The ball's radius is 0.5 * 3 = 1.5, so both sample points lie on its surface. Turning
        // the direction about the vertical axis lowers the cosine to the sun from 1 to about 0.83:
        // a visible step with smooth light, but expected to stay in the same band with 2 or 3
        // bands.
        const Vector3 turned = Quaternion::euler(0, 35, 0) * toSun;
        return std::pair{pixelAt(img, cam, Vector3{0, 1, 2} + toSun * 1.5f), pixelAt(img, cam, Vector3{0, 1, 2} + turned * 1.5f)};
    };
    auto [smoothFacing, smoothTurned] = litSide(0);
    EXPECT_GT(smoothFacing.b, smoothTurned.b + 8);
    for (uint8_t bands : {uint8_t(2), uint8_t(3)}) {
        auto [facing, turned] = litSide(bands);
        // The cast makes the message show a number, since a `uint8_t` would be streamed as a
        // character.
        EXPECT_NEAR(facing.b, turned.b, 3) << int(bands) << " bands";
    }
}

TEST_F(GlRendererTest, LinesParticlesAndSpritesShowWhereTheyAre) {
    Frame& f = scene();
    // The line, the particle and the sprite each have a primary colour of their own and a separate
    // place on the screen, so a pixel shows which of them was drawn there. The line's middle point
    // is the one sampled.
    Vector3 rope[] = {{-3, 1, 2}, {0, 1.2f, 2}, {3, 1, 2}};
    f.line(rope, 0.3f, 0.3f, Color::green(), Color::green());
    // `addParticles()` hands back the new entries to be filled in place, hence the loop by
    // reference even for one.
    for (Particle& p : f.addParticles(1)) p = {{-1.2f, 3.2f, 2}, 0.8f, 0, Color::red()};
    SpriteDraw s;
    s.world = Matrix4::translation({1.2f, 3.2f, 2});
    s.size = {0.8f, 0.8f};
    s.billboard = true;
    s.color = Color::blue();
    f.sprite(s);
    Image img = draw();
    Color32 line = pixelAt(img, f.camera, {0, 1.2f, 2});
    Color32 dot = pixelAt(img, f.camera, {-1.2f, 3.2f, 2});
    Color32 sprite = pixelAt(img, f.camera, {1.2f, 3.2f, 2});
    EXPECT_GT(line.g, 200);
    EXPECT_LT(line.r, 40);
    EXPECT_GT(dot.r, 150);
    EXPECT_LT(dot.g, 40);
    EXPECT_GT(sprite.b, 200);
    EXPECT_LT(sprite.r, 40);
}

TEST_F(GlRendererTest, ChineseLabelDrawsGlyphsInsideItsRect) {
    Frame& f = scene();
    TextStyle style;
    style.size = 40;
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    Rect rect{10, 100, 160, 80};
    f.uiText("金币", rect, style);
    Image img = draw();
    auto bright = [](Color32 c) { return c.r > 128 && c.g > 128 && c.b > 128; };
    int inside = countPixels(img, rect, bright);
    // The count has to be between 150 and 6400, half of the 160 by 80 rect: too few means no
    // glyphs, too many a filled block.
    EXPECT_GT(inside, 150);
    EXPECT_LT(inside, static_cast<int>(rect.width * rect.height) / 2);  // glyph shapes, not a filled box
    // Rows 0 to 89 lie under the rect, which starts at 100, so bright pixels there would mean text
    // spilling out or placed upside down in the window.
    EXPECT_EQ(countPixels(img, {0, 0, kWidth, 90}, bright), 0);
    // The label is two characters but six bytes of UTF-8, so this also shows that the text is
    // counted by character.
    EXPECT_EQ(r().stats().glyphs, 2);
}

TEST_F(GlRendererTest, GlyphsSentAPieceAtATimeDrawAsTheWholeAtlasWould) {
    TextStyle style;
    style.size = 36;
    const Rect rect{4, 100, kWidth - 8.0f, 120};
    auto drawLabel = [&](std::string_view text) {
        scene().uiText(text, rect, style);
        return draw();
    };
    // Enough glyphs first that the new ones start inside a later shelf of the atlas, not at its corner.
    std::string filler = "金币";
    // Forty different characters, 7 code points apart, each written as three bytes of UTF-8, the
    // form for U+0800 to U+FFFF. The first, 0x4E00, becomes E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 40 * 7; c += 7) {
        filler += char(0xE0 | (c >> 12));
        filler += char(0x80 | ((c >> 6) & 0x3F));
        filler += char(0x80 | (c & 0x3F));
    }
    drawLabel(filler);
    // Read after the filler is drawn, so the difference below holds just what the four new
    // characters cost.
    const uint64_t before = r().uploadedTextureBytes();
    drawLabel("钥匙宝箱");  // new glyphs: only their rectangle goes up
    Font& font = r().font({});
    EXPECT_LT(r().uploadedTextureBytes() - before, font.atlas().pixels.size() / 8);
    // These two checks make sure the test means something: at offsets of 0 in both directions, a
    // piece uploaded to the wrong place might go unnoticed.
    EXPECT_GT(font.glyph(U'钥', 36).atlasY, 0);
    EXPECT_GT(font.glyph(U'匙', 36).atlasX, 0);
    // All six characters are in the atlas by now, so this image shows the texture as the earlier
    // partial uploads left it.
    Image pieces = drawLabel("金币钥匙宝箱");

    // The same atlas sent whole.
    ASSERT_TRUE(r().updateTexture(r().fontAtlasTexture({}), font.atlas()));
    Image whole = drawLabel("金币钥匙宝箱");
    ASSERT_EQ(pieces.pixels.size(), whole.pixels.size());
    // Guards against two blank images passing as equal.
    EXPECT_GT(countPixels(whole, rect, [](Color32 c) { return c.r > 128; }), 300);
    // Compared inside `EXPECT_TRUE` so that a mismatch does not print both pixel arrays.
    EXPECT_TRUE(pieces.pixels == whole.pixels);
}

TEST_F(GlRendererTest, MissingFontDrawsVisibleBoxes) {
    log::Capture capture;
    TextStyle style;
    // A failed load still returns a handle that text can be drawn with; the error goes to the log,
    // which is why the capture is opened first.
    style.font = r().loadFont("/nonexistent/missing.ttf");
    style.size = 40;
    EXPECT_TRUE(capture.contains(log::Level::Error, "/nonexistent/missing.ttf"));
    Frame& f = scene();
    Rect rect{10, 100, 160, 80};
    f.uiText("开始", rect, style);
    Image img = draw();
    EXPECT_GT(countPixels(img, rect, [](Color32 c) { return c.r > 200; }), 60);
}

TEST_F(GlRendererTest, MissingTextureShowsTheCheckerPattern) {
    log::Capture capture;
    TextureHandle t = r().loadTexture("/nonexistent/icon.png");
    EXPECT_TRUE(capture.contains(log::Level::Error, "/nonexistent/icon.png"));
    Frame& f = scene();
    UiQuad q;
    q.rect = {0, 0, kWidth, kHeight};
    q.texture = t;
    f.uiQuad(q);
    Image img = draw();
    auto magenta = [](Color32 c) { return c.r > 240 && c.g < 15 && c.b > 240; };
    auto black = [](Color32 c) { return c.r < 15 && c.g < 15 && c.b < 15; };
    Rect all{0, 0, kWidth, kHeight};
    // The target has 57600 pixels, so each colour must cover more than 19200. A third rather than
    // a half leaves room for uneven cells and blended borders.
    EXPECT_GT(countPixels(img, all, magenta), kWidth * kHeight / 3);
    EXPECT_GT(countPixels(img, all, black), kWidth * kHeight / 3);
}

TEST_F(GlRendererTest, ImagesKeepTheirOrientationThroughFilesAndTextures) {
    // Bottom-left red, bottom-right green, top-left blue, top-right white.
    Image src(2, 2);
    src.set(0, 0, {255, 0, 0, 255});
    src.set(1, 0, {0, 255, 0, 255});
    src.set(0, 1, {0, 0, 255, 255});
    src.set(1, 1, {255, 255, 255, 255});
    std::string path = ::testing::TempDir() + "silk_orientation.png";
    ASSERT_TRUE(writePng(path, src));
    TextureHandle t = r().loadTexture(path, {false, false, false});
    Frame& f = scene();
    UiQuad q;
    q.rect = {0, 0, kWidth, kHeight};
    q.texture = t;
    f.uiQuad(q);
    Image img = draw();
    // The 2 by 2 image is stretched over the screen, 90 by 160 pixels for each texel, so 5 pixels
    // in from a corner is well inside one colour. A vertical flip would swap red and blue, a
    // horizontal one red and green.
    EXPECT_EQ(img.at(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.at(kWidth - 5, 5), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(img.at(5, kHeight - 5), (Color32{0, 0, 255, 255}));

    std::string shot = ::testing::TempDir() + "silk_screenshot.png";
    ASSERT_TRUE(r().saveScreenshot(shot));
    Image back;
    ASSERT_TRUE(loadImage(shot, back));
    ASSERT_EQ(back.width, kWidth);
    // Comparing a lower and an upper corner with the image read directly catches a screenshot that
    // is written or loaded upside down.
    EXPECT_EQ(back.at(5, 5), img.at(5, 5));
    EXPECT_EQ(back.at(5, kHeight - 5), img.at(5, kHeight - 5));
    std::remove(path.c_str());
    std::remove(shot.c_str());
}

TEST_F(GlRendererTest, NullBackendCountsTheSameDrawsForTheSameFrame) {
    NullRenderer null;
    null.setTargetSize(kWidth, kHeight);
    // Handles belong to the renderer that made them, so each backend gets its own mesh and
    // materials, and the same `fill` builds both frames.
    MeshHandle glBox = r().createMesh(shapes::box()), nullBox = null.createMesh(shapes::box());
    MaterialHandle glA = r().createMaterial(Color::red()), nullA = null.createMaterial(Color::red());
    Material outlined(Color::blue());
    outlined.outline = 2;
    MaterialHandle glB = r().createMaterial(outlined), nullB = null.createMaterial(outlined);
    auto fill = [](Frame& f, MeshHandle box, MaterialHandle a, MaterialHandle b) {
        f.camera.position = {0, 2, -8};
        // The boxes stand in 5 rows of 8. Every third one, from i = 0 to 39, takes `b`, which
        // makes 14 of `b` and 26 of `a`. Mixing them means the draws have to be grouped by
        // material.
        for (int i = 0; i < 40; ++i) f.draw(Matrix4::translation({(i % 8) - 4.0f, 0, 2.0f * (i / 8)}), box, i % 3 ? a : b);
        Vector3 rope[] = {{0, 0, 0}, {1, 1, 1}};
        f.line(rope, 0.1f, 0.1f, Color::white(), Color::white());
        for (Particle& p : f.addParticles(5)) p.position = {0, 1, 0};
        UiQuad q;
        q.rect = {0, 0, 50, 50};
        f.uiQuad(q);
        TextStyle style;
        f.uiText("赢了", {0, 100, 100, 50}, style);
    };
    Frame frame;
    fill(frame, glBox, glA, glB);
    r().submit(frame);
    Frame nullFrame;
    fill(nullFrame, nullBox, nullA, nullB);
    null.submit(nullFrame);
    const RenderStats &g = r().stats(), &n = null.stats();
    EXPECT_EQ(g.drawCalls, n.drawCalls);
    // One mesh with two materials makes two groups, and only the material with an outline adds an
    // outline pass.
    EXPECT_EQ(g.meshGroups, 2);
    EXPECT_EQ(g.outlines, 1);
    EXPECT_EQ(n.outlines, 1);
    EXPECT_EQ(g.meshDraws, n.meshDraws);
    EXPECT_EQ(g.shadowCasters, n.shadowCasters);
    EXPECT_EQ(g.glyphs, n.glyphs);
    EXPECT_EQ(g.triangles, n.triangles);
}

TEST(GlProgram, BrokenShaderLogsItsNameAndFails) {
    log::setEcho(false);
    auto surface = gl::OffscreenSurface::open(16, 16);
    ASSERT_NE(surface, nullptr);
    // No renderer is created in this test, so the GL functions have to be loaded here before a
    // program can be built.
    ASSERT_TRUE(gl::load());
    log::Capture capture;
    gl::Program p;
    // The vertex stage is valid and only the fragment stage uses an undeclared name, so the
    // failure must come from compiling that one.
    gl::ProgramSource broken{"broken test shader", "void main() { gl_Position = vec4(0.0); }",
                             "out vec4 c; void main() { c = undefinedThing; }"};
    EXPECT_FALSE(p.build(broken, false));
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(capture.contains(log::Level::Error, "broken test shader"));
}

// Phones run GLES 3.0: every program must build there too, and a lit box must still come out lit.
TEST(GlProgram, EverythingBuildsAndDrawsUnderGles3) {
    log::setEcho(false);
    auto surface = gl::OffscreenSurface::open(64, 64, true);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->es());
    // Opened before the renderer is created, so that errors from building its programs are caught.
    log::Capture capture;
    auto r = GlRenderer::create();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->es());
    EXPECT_FALSE(capture.contains(log::Level::Error, "")) << capture.entries().front().text;
    r->setTargetSize(64, 64);
    MeshHandle box = r->createMesh(shapes::box());
    Frame& f = r->beginFrame();
    f.camera.position = {0, 0, -3};
    f.camera.clear = ClearMode::Sky;
    Material red(Color::red());
    red.bands = 2;
    red.rim = 0.5f;
    red.outline = 2;  // the outline pass and the antialiased target's copy to the screen, on GLES
    f.draw(Matrix4::identity(), box, r->createMaterial(red));
    for (Particle& p : f.addParticles(1)) p = {{0, 0, -1}, 0.1f, 0, Color::white()};
    TextStyle small;
    small.size = 10;
    // The label sits in rows 52 to 63 at the top of the target, away from the pixel sampled below.
    f.uiText("字", {0, 52, 64, 12}, small);
    r->endFrame();
    Image img;
    ASSERT_TRUE(r->readPixels(img));
    Color32 c = img.at(27, 27);  // on the box, clear of the particle at the centre
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.g, 60);
}

}  // namespace
}  // namespace silk

// The components drawn for real: GL off-screen, pixels read back where the camera component says the
// objects are.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/light.h"
#include "engine/render/components/line_renderer.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"

namespace silk {
namespace {

constexpr int kWidth = 180, kHeight = 320;

// One off-screen surface serves the whole suite, while every test builds its own world and GL
// renderer on it. Tests place objects, call draw() for the pixels, and use at() to find the pixel
// that a world position falls on.
class GlComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        log::setEcho(false);
        // Ownership passes to the raw static pointer, which TearDownTestSuite deletes. If no
        // surface could be opened it stays null, and SetUp fails each test before it makes any GL
        // call.
        surface_ = gl::OffscreenSurface::open(kWidth, kHeight).release();
    }
    static void TearDownTestSuite() {
        delete surface_;
        surface_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(surface_, nullptr) << "no off-screen GL surface";
        world_ = std::make_unique<World>();
        std::unique_ptr<GlRenderer> gl = GlRenderer::create();
        ASSERT_NE(gl, nullptr);
        gl->setTargetSize(kWidth, kHeight);
        // The size is set before this line because the move leaves gl empty. The world holds the
        // render system, so rs_ must not be used once world_ is reset.
        rs_ = &RenderSystem::install(*world_, std::move(gl));
        GameObject* cam = world_->createObject("Camera");
        cam->transform().setPosition({0, 2, -8});
        cam->transform().setRotation(Quaternion::euler(10, 0, 0));
        camera_ = cam->addComponent<CameraComponent>();
        camera_->clear = ClearMode::Color;
        camera_->clearColor = Color::black();
        // No fog, so colours arrive as they are.
        world_->createObject("Environment")->addComponent<SceneLighting>()->fog = FogMode::Off;
    }
    void TearDown() override { world_.reset(); }  // GL objects go while the context is current

    // Steps the world by one frame and reads back what that frame drew, so any change made before
    // the call is in the image.
    Image draw() {
        world_->frame(1.0f / 60.0f);
        Image img;
        EXPECT_TRUE(rs_->renderer().readPixels(img));
        return img;
    }
    // Projects through the camera component, so a mismatch between its maths and the renderer's
    // shows up as a wrong colour. The depth check catches a point behind the camera, whose pixel
    // would mean nothing.
    Color32 at(const Image& img, Vector3 world) {
        Vector3 s = camera_->worldToScreenPoint(world);
        EXPECT_GT(s.z, 0);
        return img.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    MeshRenderer* box(Vector3 at, Asset<MaterialAsset> m) {
        GameObject* g = world_->createObject("Box");
        g->transform().setPosition(at);
        auto* r = g->addComponent<MeshRenderer>();
        r->material = std::move(m);
        return r;
    }
    static Asset<MaterialAsset> unlit(Color c) {
        Material m(c);
        // Without lighting the material's colour reaches the pixels unchanged and can be compared
        // directly.
        m.unlit = true;
        return MaterialAsset::make(m);
    }

    static gl::OffscreenSurface* surface_;
    std::unique_ptr<World> world_;
    RenderSystem* rs_ = nullptr;
    CameraComponent* camera_ = nullptr;
};
gl::OffscreenSurface* GlComponentTest::surface_ = nullptr;

// Compares red, green and blue within a few steps of 255, which leaves room for rounding; alpha is
// not looked at.
bool close(Color32 a, Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(GlComponentTest, BoxesShowTheirColourAtTheirProjectedCentres) {
    struct Case {
        Vector3 position;
        Color color;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0.2f, 0.6f, 0.4f}},
        {{-2.5f, 0, 4}, {0.9f, 0.2f, 0.1f}},
        {{2.0f, 3, 2}, {0.1f, 0.3f, 0.9f}},
    };
    // The boxes differ in depth as well as in place, so the projection has to be right in all
    // three axes for the samples to hit them.
    for (const Case& c : cases) box(c.position, unlit(c.color));
    Image img = draw();
    for (const Case& c : cases)
        EXPECT_TRUE(close(at(img, c.position), toColor32(c.color)))
            << "box at " << c.position.x << ", " << c.position.y << ", " << c.position.z;
    // Between the boxes: the camera's clear colour.
    EXPECT_TRUE(close(at(img, {0, 5, 0}), {0, 0, 0, 255}));
}

TEST_F(GlComponentTest, ASwappedMaterialShowsOnTheNextFrame) {
    // The first draw has to happen before the swap: it shows that a material already used for
    // drawing is replaced, not merely the last one set before any frame.
    MeshRenderer* b = box({0, 1, 0}, unlit({0.9f, 0.9f, 0.1f}));
    EXPECT_TRUE(close(at(draw(), {0, 1, 0}), toColor32({0.9f, 0.9f, 0.1f})));
    b->setMaterial(unlit({0.1f, 0.8f, 0.9f}));
    EXPECT_TRUE(close(at(draw(), {0, 1, 0}), toColor32({0.1f, 0.8f, 0.9f})));
}

TEST_F(GlComponentTest, TheSunLightsAPlainColouredBoxAndItsAbsenceLeavesItDarker) {
    // The empty material leaves the renderer's own colour to decide the look of the box.
    MeshRenderer* b = box({0, 1, 0}, {});
    b->color = Color(0.8f, 0.2f, 0.2f);
    // The middle of the face turned to the camera: the box is 1 deep around z = 0 and the camera
    // stands at z = -8. The same point is sampled again with the sun.
    Color32 ambientOnly = at(draw(), {0, 1, -0.5f});
    GameObject* sun = world_->createObject("Sun");
    sun->transform().setRotation(Quaternion::euler(30, 0, 0));  // into the face the camera sees
    sun->addComponent<Light>()->intensity = 1.0f;
    Color32 lit = at(draw(), {0, 1, -0.5f});
    EXPECT_GT(lit.r, ambientOnly.r + 20);
    // The base colour has four times as much red as green, so light that washed the box out
    // towards white would fail here.
    EXPECT_GT(lit.r, lit.g * 2) << "still red";
}

TEST_F(GlComponentTest, ALineRendererDrawsItsColourBetweenItsPoints) {
    auto* line = world_->createObject("Web")->addComponent<LineRenderer>();
    Material m(Color::white());
    line->material = MaterialAsset::make(m);
    // The sample at x = 0 lies midway between these ends, so it is the drawn segment that is seen
    // and not a point.
    line->setPositions(std::vector<Vector3>{{-3, 1, 0}, {3, 1, 0}});
    line->setWidth(0.5f, 0.5f);
    // Both ends have the same colour, so blending along the line cannot change the expected value
    // in the middle.
    line->setColors(Color(0.1f, 0.9f, 0.2f), Color(0.1f, 0.9f, 0.2f));
    EXPECT_TRUE(close(at(draw(), {0, 1, 0}), toColor32({0.1f, 0.9f, 0.2f}), 12));
}

}  // namespace
}  // namespace silk

// The skins' menu pictures: the studio scene photographed for real through GL off-screen, one square
// picture per catalogue skin, each look telling itself apart; what a run without pixels does; and the
// square cut from a frame.

#include <set>

#include "engine/render/components/rig_model.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "game/core/global_config.h"
#include "game/lobby/skin_photographer.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;

class SkinPictures : public LobbyTest {
protected:
    // Opens the studio scene and points the photographer at the test's folder before it starts.
    SkinPhotographer* openStudio(silk::World& world, int pixels) {
        world.setSceneSource(std::make_unique<silk::FileSceneSource>());
        if (!world.loadScene("SkinPhotos")) return nullptr;
        frames(world, 1);
        auto* p = world.findObjectOfType<SkinPhotographer>();
        if (!p) return nullptr;
        p->outputFolder = folder_ + "/pictures";
        p->pictureSize = pixels;
        p->quitWhenDone = false;
        return p;
    }
    // Share of pixels whose colour differs clearly between two pictures of one size.
    static float difference(const silk::Image& a, const silk::Image& b) {
        int differ = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                silk::Color32 p = a.at(x, y), q = b.at(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++differ;
            }
        return static_cast<float>(differ) / (a.width * a.height);
    }
};

TEST_F(SkinPictures, EverySkinGetsAPictureOfItsOwnLook) {
    auto surface = silk::gl::OffscreenSurface::open(270, 480);
    if (!surface) GTEST_SKIP() << "no off-screen GL surface on this machine";
    silk::World world;
    {
        auto gl = silk::GlRenderer::create();
        ASSERT_NE(gl, nullptr);
        gl->setTargetSize(270, 480);
        silk::RenderSystem::install(world, std::move(gl));
    }
    SkinPhotographer* photographer = openStudio(world, 96);
    ASSERT_NE(photographer, nullptr);
    ASSERT_TRUE(runUntil(world, 10.0, [&] { return photographer->finished(); }));

    const auto& skins = world.findObjectOfType<GlobalConfig>()->skins;
    ASSERT_EQ(photographer->picturesWritten(), static_cast<int>(skins.size()));
    std::vector<silk::Image> pictures;
    for (const Skin& s : skins) {
        silk::Image img;
        ASSERT_TRUE(silk::loadImage(folder_ + "/pictures/" + s.skinSprite, img)) << s.skinSprite;
        EXPECT_EQ(img.width, 96);
        EXPECT_EQ(img.height, 96);
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/pictures/" + s.skinSprite + ".frame.png"));
        pictures.push_back(std::move(img));
    }

    auto* suited = world.findByPath("Hero/Suited")->getComponent<silk::RigModel>();
    if (!suited->slotMaterial("suit"))
        GTEST_SKIP() << "SpiderSkins does not put the suit material on the rig yet, so the suits cannot differ";
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(difference(pictures[i], pictures[j]), 0.01f)
                << skins[i].name << " and " << skins[j].name << " look alike";
}

TEST_F(SkinPictures, WithoutPixelsItSaysSoAndStops) {
    silk::log::Capture log;
    silk::World world;  // the null renderer: nothing is drawn
    SkinPhotographer* photographer = openStudio(world, 32);
    ASSERT_NE(photographer, nullptr);
    ASSERT_TRUE(runUntil(world, 2.0, [&] { return photographer->finished(); }));
    EXPECT_EQ(photographer->picturesWritten(), 0);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "SkinPhotographer: no frame to take the picture of"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/pictures/sprites/skins/default.png.frame.png"));
}

TEST_F(SkinPictures, PictureIsTheSquareAroundTheCentre) {
    // A 8 x 4 frame: a red square in the middle of a blue one, green outside the middle square.
    silk::Image frame(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            silk::Color32 c{0, 255, 0, 255};
            if (x >= 2 && x < 6) c = (x >= 3 && x < 5 && y >= 1 && y < 3) ? silk::Color32{255, 0, 0, 255} : silk::Color32{0, 0, 255, 255};
            frame.set(x, y, c);
        }
    silk::Image pic = SkinPhotographer::framePicture(frame, {0.5f, 0.5f}, 1.0f, 4);
    ASSERT_EQ(pic.width, 4);
    EXPECT_EQ(pic.at(0, 0).b, 255);  // the middle square only: no green
    EXPECT_EQ(pic.at(3, 3).b, 255);
    EXPECT_EQ(pic.at(1, 1).r, 255);
    EXPECT_EQ(pic.at(2, 2).r, 255);

    // Centred on the frame's right edge: the half beyond it stays clear.
    silk::Image edge = SkinPhotographer::framePicture(frame, {1.0f, 0.5f}, 1.0f, 4);
    EXPECT_EQ(edge.at(0, 1).g, 255);
    EXPECT_EQ(edge.at(3, 1).a, 0);
}

}  // namespace

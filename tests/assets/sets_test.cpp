// The shared level sets hold the promises their "// about" texts make to level designers: every point
// stands on walkable ground with room for its enemies, towers can be hit anywhere on their face and
// have a roof, city blocks have no hole in the lane and join at street level. Every template under
// templates/sets/ is checked by the rules of its kind, so a new set is covered without a new test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/components/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/scene_lighting.h"

namespace {

namespace fs = std::filesystem;
using silk::GameObject;
using silk::Vector3;

// Web-fighting points: the hero's spot and the area ahead of it where its enemies stand.
constexpr float kEnemyHalfWidth = 2.5f;
constexpr float kEnemyNear = 5.0f, kEnemyFar = 8.5f;
constexpr int kMaxObjects = 400;  // per set: big boxes and a few details, not a city of bricks
constexpr float kBlockLength = 40.0f;

std::vector<std::string> setTemplates(const std::string& prefix, bool wanted) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(silk::assets::path("templates/sets"))) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string stem = e.path().stem().string();
        if ((stem.rfind(prefix, 0) == 0) == wanted) out.push_back(stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int countObjects(const silk::Transform& t) {
    int n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += countObjects(*t.child(i));
    return n;
}

class Sets : public ::testing::Test {
protected:
    void SetUp() override { silk::log::setEcho(false); }
    void TearDown() override { silk::log::setEcho(true); }

    // A fresh world with the set placed at the origin (or with `objects` as the scene's objects), one
    // physics step taken so the static colliders are in.
    GameObject* place(const std::string& set, const std::string& objects = "") {
        world_ = std::make_unique<silk::World>();
        silk::PhysicsSystem::install(*world_);
        const std::string text = objects.empty()
            ? R"({"objects": [{"template": "templates/sets/)" + set + R"(.json", "id": "set"}]})"
            : objects;
        silk::LoadReport report;
        auto scene = silk::loadSceneText(text, set + ".json", set, report);
        EXPECT_TRUE(scene) << report.summary();
        if (!scene) return nullptr;
        silk::Scene& s = world_->attachScene(std::move(scene));
        world_->frame(0.02f);
        return s.roots().empty() ? nullptr : s.roots().front().get();
    }

    // The walkable height straight under (x, z), looking down from `from`; NaN when there is none.
    static float groundAt(float x, float z, float from = 80) {
        silk::RayHit hit;
        if (!silk::Physics::raycast({x, from, z}, {0, -1, 0}, from + 10, silk::Layers::of({"Ground"}), hit))
            return std::numeric_limits<float>::quiet_NaN();
        return hit.point.y;
    }

    std::unique_ptr<silk::World> world_;
};

TEST_F(Sets, WebFightingPointsStandOnGroundWithRoomForTheirEnemies) {
    std::vector<std::string> sets;
    for (const std::string& s : setTemplates("tower_", false))
        if (s.rfind("city_", 0) != 0) sets.push_back(s);
    ASSERT_GE(sets.size(), 7u);
    for (const std::string& set : sets) {
        SCOPED_TRACE(set);
        GameObject* root = place(set);
        ASSERT_TRUE(root);
        EXPECT_LE(countObjects(root->transform()), kMaxObjects);
        auto lightings = world_->findObjectsOfType<silk::SceneLighting>();
        int suns = 0;
        for (silk::Light* l : world_->findObjectsOfType<silk::Light>()) suns += l->type == silk::LightType::Directional;
        EXPECT_EQ(lightings.size(), 1u) << "a set brings its own mood";
        EXPECT_EQ(suns, 1);

        silk::Transform* pts = root->transform().find("Points");
        ASSERT_TRUE(pts);
        ASSERT_GE(pts->childCount(), 3) << "levels use 3 to 5 points";
        float lastZ = -1e9f;
        for (int i = 0; i < pts->childCount(); ++i) {
            const Vector3 p = pts->child(i)->position();
            SCOPED_TRACE(pts->child(i)->gameObject().name());
            EXPECT_GT(p.z, lastZ) << "points go forward along +Z";
            lastZ = p.z;
            // Looking down from 3 m above each spot, not from the sky: the hero stands under nothing.
            EXPECT_NEAR(groundAt(p.x, p.z, p.y + 3), p.y, 0.05f);
            for (float dx : {-kEnemyHalfWidth, kEnemyHalfWidth})
                for (float dz : {kEnemyNear, kEnemyFar})
                    EXPECT_NEAR(groundAt(p.x + dx, p.z + dz, p.y + 3), p.y, 0.05f)
                        << "enemy room at (" << dx << ", " << dz << ")";
        }
    }
}

TEST_F(Sets, TowersCanBeHitAllOverTheFaceAndCountTheirHeight) {
    const auto towers = setTemplates("tower_", true);
    ASSERT_EQ(towers.size(), 3u);
    for (const std::string& t : towers) {
        SCOPED_TRACE(t);
        GameObject* root = place(t);
        ASSERT_TRUE(root);
        EXPECT_LE(countObjects(root->transform()), kMaxObjects);
        GameObject* roofLanding = world_->findByPath(root->name() + "/Points/RoofLanding");
        ASSERT_TRUE(roofLanding);
        const float top = roofLanding->transform().position().y;
        const float h = top - 0.4f;
        EXPECT_GE(h, 60.0f);
        EXPECT_LE(h, 100.0f);
        for (float x : {-11.0f, 0.0f, 11.0f})
            for (float y : {1.0f, h / 2, h - 0.5f}) {
                silk::RayHit hit;
                ASSERT_TRUE(silk::Physics::raycast({x, y, -20}, {0, 0, 1}, 30, silk::Layers::of({"Walls"}), hit))
                    << "face at (" << x << ", " << y << ")";
                EXPECT_NEAR(hit.point.z, 0.0f, 0.05f) << "the face is flat in z 0";
            }
        EXPECT_NEAR(groundAt(0, 10, top + 10), top, 0.05f) << "walkable roof";
        EXPECT_NEAR(groundAt(0, 4, top + 10), top, 0.05f);

        // One ledge every 10 m below the roof, each in the colour of its height.
        std::set<std::string> colours;
        int ledges = 0;
        for (silk::MeshRenderer* m : world_->findObjectsOfType<silk::MeshRenderer>())
            if (m->gameObject().name() == "Ledge") {
                ++ledges;
                colours.insert(m->sharedMaterial().path());
            }
        EXPECT_EQ(ledges, static_cast<int>(h / 10) - 1);
        EXPECT_EQ(colours.size(), static_cast<size_t>(ledges));
    }
}

TEST_F(Sets, CityBlocksHaveNoHoleInTheLaneAndJoinAtStreetLevel) {
    const auto blocks = setTemplates("city_block_", true);
    ASSERT_GE(blocks.size(), 3u);
    for (const std::string& b : blocks) {
        SCOPED_TRACE(b);
        // Two copies end to end, as a level lays them out.
        GameObject* first = place(b, R"({"objects": [{"template": "templates/sets/)" + b +
                                         R"(.json"}, {"template": "templates/sets/)" + b +
                                         R"(.json", "position": [0, 0, 40]}]})");
        ASSERT_TRUE(first);
        EXPECT_LE(countObjects(first->transform()), kMaxObjects / 2) << "three of them are in a level at once";
        EXPECT_TRUE(world_->findObjectsOfType<silk::SceneLighting>().empty()) << "blocks repeat; the light does not";
        auto* trigger = first->getComponent<silk::BoxCollider>();
        ASSERT_TRUE(trigger) << "CityPart needs a trigger on the block's root";
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_TRUE(trigger->bounds().contains({0, 5, 0.5f}) && trigger->bounds().contains({0, 5, 39.5f}));

        for (float z = 0.25f; z < 2 * kBlockLength; z += 0.5f)
            EXPECT_FALSE(std::isnan(groundAt(0, z))) << "lane hole at z " << z;
        for (float z : {0.25f, kBlockLength - 0.25f, kBlockLength + 0.25f})
            EXPECT_NEAR(groundAt(0, z), 0.0f, 0.01f) << "street level at the seam, z " << z;

        // A wall across the lane faces the hero flat, and its top is walkable.
        silk::RayHit hit;
        if (silk::Physics::raycast({0, 1, 0.1f}, {0, 0, 1}, kBlockLength, silk::Layers::of({"Ground", "Walls"}), hit)) {
            EXPECT_EQ(hit.gameObject().layer(), silk::layers::index("Walls"));
            EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
            EXPECT_GT(groundAt(0, hit.point.z + 1), 5.0f) << "a roof to land on over the wall";
        }
    }
}

TEST_F(Sets, PreviewScenesLoad) {
    const fs::path dir = fs::path(SILK_FIXTURE_DIR) / "sets" / "scenes";
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().filename().string());
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(place(e.path().stem().string(), text.str()));
        ++n;
    }
    EXPECT_GE(n, 10);
}

}  // namespace

// The lobby web: the shot, the rope's ends, the wave rising for 5 / _velocity seconds and falling for
// as long again, and what a frame rate above 100 per second does to the rope's first frames.

#include <cmath>

#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"
#include "game/lobby/web_shooter_lobby.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;
using silk::Vector3;

// A hand far from the world's origin with the web's end in it; the shot goes straight along +Z.
std::string shooterScene(float waveCount, float velocity, int quality) {
    return R"({"objects": [
      {"name": "Rig", "position": [30, 10, 5], "children": [
        {"id": "hand", "name": "Hand", "position": [0, 1, 0]},
        {"id": "web", "name": "Web", "components": [
           {"type": "WebShooterLobby", "fields": {"_startWebPosition": "hand", "_webProjectile": "web/Tip", "_lr": "web",
              "_quality": )" + std::to_string(quality) + R"(, "_velocity": )" + std::to_string(velocity) +
           R"(, "_waveCount": )" + std::to_string(waveCount) + R"(, "_waveHeight": 0.3,
              "_affectCurve": [[0, 0], [0.5, 1], [1, 1]]}},
           {"type": "LineRenderer"}],
         "children": [{"name": "Tip", "position": [0, 1, 0], "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]}]}]}
    ]})";
}

class LobbyWeb : public LobbyTest {
protected:
    silk::World& w() { return *owned; }
    // Opens the scene in a world of its own (a fresh one per call).
    void open(float waveCount = 3, float velocity = 6, int quality = 24) {
        owned.reset();
        owned = std::make_unique<silk::World>();
        silk::World& world = *owned;
        useScenes(world, {{"Lobby", shooterScene(waveCount, velocity, quality)}});
        ASSERT_TRUE(world.loadScene("Lobby"));
        frames(world, 2);
        shooter = find<WebShooterLobby>(world, "Rig/Web");
        line = find<silk::LineRenderer>(world, "Rig/Web");
        tip = find<silk::Rigidbody>(world, "Rig/Web/Tip");
        hand = world.findByPath("Rig/Hand");
        ASSERT_TRUE(shooter && line && tip && hand);
    }
    void shoot() { shooter->Shoot(hand->transform().position() + Vector3{0, 0, 30}); }
    // The largest distance of a rope point from the straight line between its two ends.
    float bend() const {
        const Vector3 a = line->position(0), b = line->position(line->positionCount() - 1);
        const Vector3 dir = (b - a).normalized();
        float most = 0;
        for (int i = 0; i < line->positionCount(); ++i) {
            const Vector3 off = line->position(i) - a;
            most = std::max(most, (off - dir * Vector3::dot(off, dir)).length());
        }
        return most;
    }

    std::unique_ptr<silk::World> owned;
    WebShooterLobby* shooter = nullptr;
    silk::LineRenderer* line = nullptr;
    silk::Rigidbody* tip = nullptr;
    silk::GameObject* hand = nullptr;
};

TEST_F(LobbyWeb, NoRopeUntilShotThenTheEndFliesAtFortyMetresPerSecond) {
    open();
    frames(w(), 3);
    EXPECT_EQ(line->positionCount(), 0);

    const Vector3 start = tip->transform().position();
    shoot();
    EXPECT_EQ(tip->transform().parent(), nullptr);
    EXPECT_EQ(tip->transform().position(), start) << "detached where it was";
    EXPECT_NEAR((tip->velocity() - Vector3{0, 0, WebShooterLobby::kShotSpeed}).length(), 0, 1e-3f);

    runFor(w(), 0.5);
    EXPECT_EQ(line->positionCount(), 24 + 1);
    EXPECT_NEAR(tip->transform().position().z - start.z, 20.0f, 1.0f);
    EXPECT_EQ(shooter->_grapplePoint, tip->transform().position());
}

TEST_F(LobbyWeb, FirstPointOnTheHandLastOnTheDrawnEndForWholeWaveCounts) {
    struct Case {
        float waveCount;
        bool endOnTheDrawnEnd;
    };
    for (Case c : {Case{2, true}, Case{3, true}, Case{4, true}, Case{2.5f, false}}) {
        SCOPED_TRACE(c.waveCount);
        open(c.waveCount);
        shoot();
        runFor(w(), 0.3);  // well into the wave
        ASSERT_GT(shooter->_strength, 1.0f);
        EXPECT_NEAR((line->position(0) - hand->transform().position()).length(), 0, 1e-4f);
        const float endGap = (line->position(line->positionCount() - 1) - shooter->_currentGrapplePosition).length();
        if (c.endOnTheDrawnEnd) EXPECT_NEAR(endGap, 0, 1e-4f);
        else EXPECT_GT(endGap, 0.1f);
    }
}

TEST_F(LobbyWeb, WaveRisesForFiveOverVelocityFallsAsLongAndLeavesTheRopeStraight) {
    const float velocity = 6;
    open(3, velocity);
    shoot();
    const float rise = WebShooterLobby::kPeakStrength / velocity;
    // Frames are whole, so the turn and the end come up to two frames after the exact times.
    const double slack = 2 * lobbytest::kFrame + 1e-4;

    runFor(w(), rise - slack);
    EXPECT_FALSE(shooter->_back);
    EXPECT_GT(bend(), 0.5f) << "a strong wave near the peak";
    runFor(w(), 2 * slack);
    EXPECT_TRUE(shooter->_back);

    runFor(w(), rise - 2 * slack);
    EXPECT_GT(shooter->_strength, 0.0f);
    runFor(w(), 2 * slack);
    EXPECT_EQ(shooter->_strength, 0.0f);
    EXPECT_LT(bend(), 1e-4f) << "straight again after 10 / _velocity seconds";

    runFor(w(), 1.0);
    EXPECT_EQ(shooter->_strength, 0.0f) << "the wave does not come back";
    EXPECT_TRUE(shooter->draw);
}

TEST_F(LobbyWeb, RopeGrowsOutOfTheHandOnFastScreens) {
    // Above 100 frames a second the drawn end only closes part of the gap each frame. It starts in the
    // hand, so the first frames show a short rope at the hand, not one pulled from the world's origin.
    open();
    shoot();
    w().frame(1.0f / 240.0f);
    const Vector3 from = hand->transform().position();
    const float reach = (tip->transform().position() - from).length();
    const float drawn = (line->position(line->positionCount() - 1) - from).length();
    EXPECT_LE(drawn, reach + 1e-3f);
}

TEST_F(LobbyWeb, TooFewSegmentsAndMissingPartsAreReportedNotFatal) {
    {
        silk::log::Capture log;
        open(3, 6, /*quality=*/0);
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "Rig/Web: WebShooterLobby._quality is 0"));
        shoot();
        frames(w(), 2);
        EXPECT_EQ(line->positionCount(), 2) << "drawn as one segment";
    }
    owned.reset();
    silk::log::Capture log;
    const char* bare = R"({"objects": [{"name": "Web", "components": [{"type": "WebShooterLobby"}]}]})";
    silk::World bareWorld;
    useScenes(bareWorld, {{"Bare", bare}});
    bareWorld.loadScene("Bare");
    frames(bareWorld, 2);
    auto* s = find<WebShooterLobby>(bareWorld, "Web");
    s->Shoot({1, 2, 3});
    frames(bareWorld, 2);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "Web: WebShooterLobby._webProjectile is not set"));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "WebShooterLobby.Shoot: no _webProjectile"));
    EXPECT_FALSE(s->draw);
}

}  // namespace

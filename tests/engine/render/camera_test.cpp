/*
 * Checks the camera's mapping between world and screen in both directions. A shared set of
 * cameras, covering perspective, a turned view, orthographic and a partial viewport, goes through
 * the round-trip and centre tests, so each projection must meet the same conditions. Two further
 * tests use default cameras to fix the screen origin, the sign of depth and the effect of the
 * field of view.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

namespace silk {
namespace {

const Vector2 kScreen{540, 960};

struct CameraCase {
    const char* name;
    Camera camera;
};

std::vector<CameraCase> cameras() {
    Camera plain;
    Camera turned;
    turned.position = {4, 6, -12};
    turned.rotation = Quaternion::euler(20, -35, 5);
    turned.fieldOfView = 75;
    Camera ortho;
    ortho.orthographic = true;
    ortho.orthographicSize = 8;
    ortho.position = {0, 20, 0};
    ortho.rotation = Quaternion::euler(90, 0, 0);
    Camera split = turned;
    // The right half of the width and the middle half of the height: 270 by 480 pixels from (270,
    // 240), so its centre is not the screen's.
    split.viewport = {0.5f, 0.25f, 0.5f, 0.5f};
    return {{"plain", plain}, {"turned", turned}, {"orthographic", ortho}, {"viewport", split}};
}

TEST(Camera, WorldToScreenAndRayRoundTrip) {
    const Vector3 points[] = {{0, 0, 10}, {1.5f, -2, 25}, {-3, 4, 8}};
    for (const CameraCase& c : cameras()) {
        SCOPED_TRACE(c.name);
        for (Vector3 local : points) {
            // Points are given in camera space, so local.z is the expected depth whatever the
            // camera's pose.
            Vector3 world = c.camera.position + c.camera.rotation * local;
            Vector3 screen = c.camera.worldToScreenPoint(world, kScreen);
            // Depth is a distance along the view direction in world units, which is what lets
            // screenToWorldPoint undo the projection below.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            Ray ray = c.camera.screenPointToRay({screen.x, screen.y}, kScreen);
            EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-4f);
            // The world point lies on the ray.
            float along = Vector3::dot(world - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT(Vector3::distance(ray.getPoint(along), world), 2e-3f);
            Vector3 back = c.camera.screenToWorldPoint(screen, kScreen);
            EXPECT_LT(Vector3::distance(back, world), 2e-3f);
        }
    }
}

TEST(Camera, ScreenCentreLooksStraightAhead) {
    for (const CameraCase& c : cameras()) {
        SCOPED_TRACE(c.name);
        Rect px = c.camera.pixelRect(kScreen);
        Vector3 ahead = c.camera.position + c.camera.forward() * 30;
        Vector3 s = c.camera.worldToScreenPoint(ahead, kScreen);
        EXPECT_NEAR(s.x, px.center().x, 1e-2f);
        EXPECT_NEAR(s.y, px.center().y, 1e-2f);
        Ray ray = c.camera.screenPointToRay(px.center(), kScreen);
        EXPECT_LT(Vector3::distance(ray.direction, c.camera.forward()), 1e-4f);
    }
}

TEST(Camera, ScreenOriginIsBottomLeftAndBehindIsNegative) {
    Camera cam;
    Vector3 upRight = cam.worldToScreenPoint({1, 1, 10}, kScreen);
    EXPECT_GT(upRight.x, kScreen.x / 2);
    EXPECT_GT(upRight.y, kScreen.y / 2);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -5}, kScreen).z, 0);
    // Ray through the bottom-left corner points down and to the left.
    Ray corner = cam.screenPointToRay({0, 0}, kScreen);
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);
}

TEST(Camera, WiderFieldOfViewPullsPointsTowardsTheCentre) {
    Camera narrow, wide;
    wide.fieldOfView = 90;
    Vector3 p{0, 3, 10};
    // The point is above the centre, so a smaller y means nearer to it; this needs a default field
    // of view below 90.
    EXPECT_LT(wide.worldToScreenPoint(p, kScreen).y, narrow.worldToScreenPoint(p, kScreen).y);
}

}  // namespace
}  // namespace silk

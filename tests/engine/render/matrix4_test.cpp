/*
 * Checks Matrix4 against Quaternion and against points worked out by hand. It covers the order in
 * which transforms combine, inverses, both projections and the view matrix. Throughout, +Z is
 * forward, and both projections must map the near plane to -1 and the far plane to 1.
 */
#include "engine/core/matrix4.h"

#include <gtest/gtest.h>
#include "tests/support/expect_near.h"

namespace silk {
namespace {

using silk::test::expectNear;

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The last case has a negative Z scale, so mirrored matrices are covered as well.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, -2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 5, 0.5f}, {30, -45, 10}, {2, 0.5f, 3}},
    {{0, 10, -7}, {-80, 170, 35}, {1, 1, -1}},
};

TEST(Matrix4, TrsAgreesWithQuaternionAndInverts) {
    for (const TrsCase& c : kTrsCases) {
        Quaternion q = Quaternion::euler(c.euler);
        Matrix4 m = Matrix4::trs(c.position, q, c.scale);
        Vector3 p{0.3f, -1.2f, 2.5f};
        // The expected order is scale, then rotation, then translation.
        expectNear(m.transformPoint(p), c.position + q * Vector3::scale(p, c.scale));
        // A direction ignores the translation but keeps the scale, so forward comes out with
        // length |scale.z| and not 1.
        expectNear(m.transformDirection(Vector3::forward()), q * Vector3{0, 0, c.scale.z});
        EXPECT_TRUE((m * m.inverse()).approximately(Matrix4::identity()));
        expectNear(m.inverse().transformPoint(m.transformPoint(p)), p);
    }
}

TEST(Matrix4, ProductAppliesRightOperandFirst) {
    Matrix4 move = Matrix4::translation({5, 0, 0});
    Matrix4 turn = Matrix4::rotation(Quaternion::euler(0, 90, 0));
    // Turn then move: +Z becomes +X, then shifted.
    expectNear((move * turn).transformPoint({0, 0, 1}), {6, 0, 0});
    // The other order: the point first moves to (5, 0, 1), and the turn then swings it round the
    // origin.
    expectNear((turn * move).transformPoint({0, 0, 1}), Quaternion::euler(0, 90, 0) * Vector3{5, 0, 1});
}

TEST(Matrix4, SingularMatrixInvertsToIdentity) {
    // A zero Y scale flattens space, so no inverse exists; the result is identity rather than
    // infinities.
    EXPECT_TRUE(Matrix4::scale({1, 0, 1}).inverse().approximately(Matrix4::identity()));
}

TEST(Matrix4, PerspectiveMapsNearAndFarToClipRange) {
    // 0.5625 is width over height, so the right edge lies at 0.5625 times the height of the top
    // edge.
    Matrix4 p = Matrix4::perspective(60, 0.5625f, 0.3f, 1000);
    EXPECT_NEAR(p.transformPointProjective({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.transformPointProjective({0, 0, 1000}).z, 1.0f, 1e-4f);
    // The top edge of a 60 degree view at depth 10 sits tan(30) * 10 up.
    float top = std::tan(30 * kDegToRad) * 10;
    EXPECT_NEAR(p.transformPointProjective({0, top, 10}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.transformPointProjective({top * 0.5625f, 0, 10}).x, 1.0f, 1e-4f);
}

TEST(Matrix4, OrthographicMapsBoxToClipCube) {
    // The arguments are min and max pairs for x, y and z, so the box runs from (-2, -1, 1) to (4,
    // 3, 11).
    Matrix4 o = Matrix4::orthographic(-2, 4, -1, 3, 1, 11);
    expectNear(o.transformPoint({-2, -1, 1}), {-1, -1, -1});
    expectNear(o.transformPoint({4, 3, 11}), {1, 1, 1});
}

TEST(Matrix4, LookAtIsTheInverseOfTheCameraPose) {
    Vector3 eye{3, 4, -5}, target{-1, 0, 2};
    Matrix4 view = Matrix4::lookAt(eye, target);
    Matrix4 pose = Matrix4::trs(eye, Quaternion::lookRotation(target - eye));
    EXPECT_TRUE(view.approximately(pose.inverse()));
    // The target lies straight ahead on the camera's +Z.
    Vector3 t = view.transformPoint(target);
    EXPECT_NEAR(t.x, 0, 1e-4f);
    EXPECT_NEAR(t.y, 0, 1e-4f);
    // The offset is (-4, -4, 7), of length 9; the view matrix must keep that distance unscaled.
    EXPECT_NEAR(t.z, Vector3::distance(eye, target), 1e-4f);
}

}  // namespace
}  // namespace silk

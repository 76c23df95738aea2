#pragma once
// The lobby hero's web: one per hero model. Shoot() throws the web's end (a rigid body riding on the
// rig) at a point and draws a rope from the hand to it that whips in a wave: the wave's strength
// climbs to 5 and falls back to 0 at `_velocity` per second, shaped along the rope by `_affectCurve`.

#include "engine/core/curve.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"

namespace silk {
class LineRenderer;
class Rigidbody;
}  // namespace silk

class WebShooterLobby : public silk::Component {
public:
    silk::Ref<silk::GameObject> _startWebPosition;
    silk::Ref<silk::Rigidbody> _webProjectile;
    int _quality = 40;          // rope segments; the line has _quality + 1 points
    float _velocity = 12.0f;    // wave strength per second
    float _waveCount = 3.0f;    // half waves along the rope
    float _waveHeight = 0.3f;
    silk::Curve _affectCurve;   // 0 at the hand, 1 at the end
    bool draw = false;
    silk::Ref<silk::LineRenderer> _lr;
    silk::Vector3 _currentGrapplePosition{};
    silk::Vector3 _grapplePoint{};
    float _strength = 0.0f;
    bool _back = false;
    // The web leaves the hand (for its sound).
    silk::Event<> onShoot;

    // How fast the web's end leaves the hand, metres per second.
    static constexpr float kShotSpeed = 40.0f;
    // The strength at which the wave turns back.
    static constexpr float kPeakStrength = 5.0f;

    static void describe(silk::Describe<WebShooterLobby>& d);

    void onStart() override;
    void onFrame() override;

    // Throws the web's end towards the world position `point` and starts drawing the rope.
    void Shoot(silk::Vector3 point);

private:
    void updateStrength(float dt);
    void drawRope(float dt);
    int segments() const { return _quality < 1 ? 1 : _quality; }
    bool reported_ = false;
};

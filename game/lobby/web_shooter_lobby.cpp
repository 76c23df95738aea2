/*
 * Draws a rope as a line between the hand and a thrown rigid body. Shoot resets the wave state,
 * detaches the body and gives it its speed; after that onFrame steps the wave strength and then
 * lays out the points from it, in that order. Nothing here clears `draw`, so the rope keeps
 * following the body once the wave has died down.
 */
#include "game/lobby/web_shooter_lobby.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"

SILK_COMPONENT(WebShooterLobby);

void WebShooterLobby::describe(silk::Describe<WebShooterLobby>& d) {
    d.field("_startWebPosition", &WebShooterLobby::_startWebPosition);
    d.field("_webProjectile", &WebShooterLobby::_webProjectile);
    d.field("_quality", &WebShooterLobby::_quality);
    d.field("_velocity", &WebShooterLobby::_velocity);
    d.field("_waveCount", &WebShooterLobby::_waveCount);
    d.field("_waveHeight", &WebShooterLobby::_waveHeight);
    d.field("_affectCurve", &WebShooterLobby::_affectCurve);
    d.field("draw", &WebShooterLobby::draw);
    d.field("_lr", &WebShooterLobby::_lr);
    d.field("_currentGrapplePosition", &WebShooterLobby::_currentGrapplePosition);
    d.field("_grapplePoint", &WebShooterLobby::_grapplePoint);
    d.field("_strength", &WebShooterLobby::_strength);
    d.field("_back", &WebShooterLobby::_back);
    d.field("onShoot", &WebShooterLobby::onShoot);
}

void WebShooterLobby::onStart() {
    const std::string who = gameObject().path() + ": WebShooterLobby";
    if (!_startWebPosition) silk::log::error(who, "._startWebPosition is not set; the rope cannot be drawn");
    if (!_webProjectile) silk::log::error(who, "._webProjectile is not set; the web cannot be shot");
    if (!_lr) silk::log::error(who, "._lr is not set; the rope cannot be drawn");
    if (_quality < 1) silk::log::error(who, "._quality is ", _quality, "; drawing the rope with 1 segment");
    // Marks a missing reference as already logged, so drawRope does not log it again every frame.
    // If all three are set now, drawRope can still report a later loss, once.
    reported_ = !_startWebPosition || !_webProjectile || !_lr;
}

void WebShooterLobby::Shoot(silk::Vector3 point) {
    silk::Rigidbody* tip = _webProjectile.get();
    if (!tip) {
        silk::log::error(gameObject().path(), ": WebShooterLobby.Shoot: no _webProjectile to shoot");
        return;
    }
    if (silk::LineRenderer* lr = _lr.get(); lr && lr->positionCount() > 0) lr->setPositionCount(0);
    // Strength and direction must be reset together: with _back left true, a strength of 0 would
    // never climb and the next rope would stay flat.
    _strength = 0;
    _back = false;
    draw = true;
    onShoot.invoke();
    // The drawn end starts in the hand, so the rope grows out of it at any frame rate; left where it
    // was, the first frames of a fast screen would stretch the rope from wherever the last shot ended.
    if (silk::GameObject* start = _startWebPosition.get()) _currentGrapplePosition = start->transform().position();

    silk::Transform& t = tip->transform();
    // Off the rig, the end is no longer carried along by the hero's turn and flight.
    t.setParent(nullptr, true);
    // Only the direction to the point counts, not the distance: an offset of (0, 3, 4) gives the
    // velocity (0, 24, 32).
    tip->setVelocity((point - t.position()).normalized() * kShotSpeed);
}

void WebShooterLobby::onFrame() {
    silk::LineRenderer* lr = _lr.get();
    if (!draw) {
        if (lr && lr->positionCount() != 0) lr->setPositionCount(0);
        return;
    }
    const float dt = silk::Time::deltaTime();
    updateStrength(dt);
    drawRope(dt);
}

// The peak is tested before the step, so the strength can pass it by up to one step. At 12 per
// second and frames of 0.1 s it goes 1.2, 2.4, 3.6, 4.8, 6.0, then turns back to 4.8. The last
// line stops the fall at 0, as a negative strength would flip the wave.
void WebShooterLobby::updateStrength(float dt) {
    if (_strength > kPeakStrength) _back = true;
    if (!_back) _strength += _velocity * dt;
    else if (_strength > 0) _strength -= _velocity * dt;
    if (_strength < 0) _strength = 0;
}

void WebShooterLobby::drawRope(float dt) {
    silk::LineRenderer* lr = _lr.get();
    silk::Rigidbody* tip = _webProjectile.get();
    silk::GameObject* start = _startWebPosition.get();
    if (!lr || !tip || !start) {
        if (!reported_) {
            silk::log::error(gameObject().path(), ": WebShooterLobby: the rope lost its line, hand or end; not drawn");
            reported_ = true;
        }
        return;
    }
    // At least 1, which keeps the division by n below valid.
    const int n = segments();
    _grapplePoint = tip->transform().position();
    // Shoot empties the line; any other count (a scene that filled it) is put right too.
    if (lr->positionCount() != n + 1) lr->setPositionCount(n + 1);

    const silk::Vector3 s = start->transform().position();
    const silk::Vector3 along = (_grapplePoint - s).normalized();
    // The wave swings across the rope, along the up axis of a rotation facing down it. When the
    // end sits on the hand there is no direction to face, so world up serves.
    const silk::Vector3 up = along == silk::Vector3::zero()
                                 ? silk::Vector3::up()
                                 : silk::Quaternion::lookRotation(along) * silk::Vector3::up();
    // Frames of 0.01 s or longer put the drawn end right on the body; at 0.005 s it covers half
    // the gap.
    _currentGrapplePosition = silk::Vector3::lerp(_currentGrapplePosition, _grapplePoint, silk::clamp01(dt * 100.0f));

    const silk::Vector3 span = _currentGrapplePosition - s;
    const float amplitude = _waveHeight * _strength;
    for (int i = 0; i <= n; ++i) {
        const float d = static_cast<float>(i) / static_cast<float>(n);
        // With 3 half waves, the middle point has sin(1.5 pi) = -1, so at strength 5 and height
        // 0.3 it moves by -1.5 times the curve's value there. The sine is 0 at the hand, and at
        // the far end too for a whole _waveCount, which keeps the rope attached.
        const float wave = amplitude * std::sin(d * _waveCount * silk::kPi) * _affectCurve.evaluate(d);
        lr->setPosition(i, s + span * silk::clamp01(d) + up * wave);
    }
}

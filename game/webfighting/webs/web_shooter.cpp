/*
 * Launches the two ends of a web and draws the rope to the first of them. SetNewWebColor prepares
 * the rope's colour and effect while the first end is still in the controller; Shoot with a
 * shotCount of 1 turns drawing on and sends that end, and with any other count sends the second.
 * From then on onFrame updates the wave's strength and redraws the rope, and while draw is false
 * it keeps rope and effects hidden.
 */
#include "game/webfighting/webs/web_shooter.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"
#include "engine/render/components/particle_system.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/webs/web_projectile.h"

SILK_COMPONENT(WebShooter);

void WebShooter::describe(silk::Describe<WebShooter>& d) {
    d.field("webProjectile1", &WebShooter::webProjectile1);
    d.field("webProjectile2", &WebShooter::webProjectile2);
    d.field("_startWebPosition", &WebShooter::_startWebPosition);
    d.field("_quality", &WebShooter::_quality);
    d.field("_velocity", &WebShooter::_velocity);
    d.field("_waveCount", &WebShooter::_waveCount);
    d.field("_waveHeight", &WebShooter::_waveHeight);
    d.field("_affectCurve", &WebShooter::_affectCurve);
    d.field("_lightningFx", &WebShooter::_lightningFx);
    d.field("_fireFx", &WebShooter::_fireFx);
    d.field("_iceFx", &WebShooter::_iceFx);
    d.field("_blackHoleFx", &WebShooter::_blackHoleFx);
    d.field("_waterFx", &WebShooter::_waterFx);
    d.field("draw", &WebShooter::draw);
    d.field("onShoot", &WebShooter::onShoot);
    d.field("_lr", &WebShooter::_lr);
    d.field("_currentGrapplePosition", &WebShooter::_currentGrapplePosition);
    d.field("_grapplePoint", &WebShooter::_grapplePoint);
    d.field("_strength", &WebShooter::_strength);
    d.field("_back", &WebShooter::_back);
    d.field("_config", &WebShooter::_config);
    d.field("_currentWebFx", &WebShooter::_currentWebFx);
}

void WebShooter::onCreate() {
    // A shooter is made anew for every web: its path is only worked out for an error.
    auto who = [&] { return gameObject().path() + ": WebShooter"; };
    // Missing parts are logged here but do not stop the shooter; the methods below test for null
    // and fall back or do without.
    _config = world().findObjectOfType<ConfigWebFighting>();
    if (!_config) silk::log::error(who(), " finds no ConfigWebFighting; its ends fly at 50 m/s");
    if (!webProjectile1 || !webProjectile2) silk::log::error(who(), ": both web projectiles must be set");
    if (!_startWebPosition) silk::log::error(who(), "._startWebPosition is not set; the rope starts at the controller");
    if (!_lr) silk::log::error(who(), "._lr is not set; no rope is drawn");
}

void WebShooter::hideEffects() {
    for (const silk::Ref<silk::ParticleSystem>* fx : {&_lightningFx, &_fireFx, &_iceFx, &_blackHoleFx, &_waterFx})
        if (silk::ParticleSystem* p = fx->get()) p->gameObject().setActive(false);
}

void WebShooter::launch(WebProjectile& end, silk::Vector3 point) {
    silk::Rigidbody* rb = end._rb.get();
    silk::Transform& t = end.transform();
    // The body must stop being kinematic before it is given a velocity, or the velocity would not
    // carry it. Continuous detection keeps a fast end from skipping through thin things: at 50
    // metres a second, a step of 0.02 seconds covers a whole metre.
    if (rb) {
        rb->setKinematic(false);
        rb->setCollisionDetectionMode(silk::CollisionDetection::ContinuousDynamic);
    }
    // Detached so that it no longer follows the controller, then aimed, because the velocity below
    // is taken from its forward direction.
    t.setParent(nullptr, true);
    t.lookAt(point, silk::Vector3::up());
    onShoot.invoke();
    const float speed = _config ? _config->webVelocity : 50.0f;
    if (rb) rb->setVelocity(t.forward() * speed);
}

void WebShooter::Shoot(silk::Vector3 point, int shotCount, const WebElement& webElement) {
    if (shotCount == 1) {
        WebProjectile* first = webProjectile1.get();
        if (!first) {
            silk::log::error(gameObject().path(), ": WebShooter.Shoot: no first end to launch");
            return;
        }
        // An empty line makes drawRope size it again, and the two resets below let the wave grow
        // from nothing.
        if (silk::LineRenderer* lr = _lr.get(); lr && lr->positionCount() > 0) lr->setPositionCount(0);
        _strength = 0;
        _back = false;
        draw = true;
        if (silk::ParticleSystem* fx = _currentWebFx.get()) fx->gameObject().setActive(true);
        launch(*first, point);
        first->currentWebElement = webElement;
        // The second end gets its element now, with the first. The later shot ignores its
        // webElement argument, so both ends of a web carry the same one.
        if (WebProjectile* second = webProjectile2.get()) second->currentWebElement = webElement;
        return;
    }
    WebProjectile* second = webProjectile2.get();
    if (!second) {
        silk::log::error(gameObject().path(), ": WebShooter.Shoot: no second end to launch");
        return;
    }
    // The second end may have been inactive until its shot, so it is switched on before it is
    // launched.
    second->gameObject().setActive(true);
    launch(*second, point);
}

void WebShooter::SetNewWebColor(silk::Color color, WebElementType webElementType) {
    hideEffects();
    // Only while the first end still sits in the controller (beside the shooter or under it).
    WebProjectile* first = webProjectile1.get();
    const silk::Transform* holder = first ? first->transform().parent() : nullptr;
    // launch takes the end out of the controller, so a web already shot keeps its rope colour and
    // its chosen effect.
    if (!holder || (holder != transform().parent() && holder != &transform())) return;
    if (silk::LineRenderer* lr = _lr.get()) lr->setColors(color, color);
    switch (webElementType) {
        case WebElementType::Default: _currentWebFx.reset(); break;
        case WebElementType::Lightning: _currentWebFx = _lightningFx; break;
        case WebElementType::Fire: _currentWebFx = _fireFx; break;
        case WebElementType::Frost: _currentWebFx = _iceFx; break;
        case WebElementType::BlackHole: _currentWebFx = _blackHoleFx; break;
        case WebElementType::Water: _currentWebFx = _waterFx; break;
    }
}

void WebShooter::onFrame() {
    if (!draw) {
        hideEffects();
        if (silk::LineRenderer* lr = _lr.get(); lr && lr->positionCount() != 0) lr->setPositionCount(0);
        return;
    }
    const float dt = silk::Time::deltaTime();
    updateStrength(dt);
    drawRope(dt);
}

// Strength climbs by _velocity a second until it passes kPeakStrength, then _back turns it round
// and it falls to 0, where it stays until the next first shot. With a _velocity of 4, a frame of
// 0.05 seconds changes it by 0.2.
void WebShooter::updateStrength(float dt) {
    if (_strength > kPeakStrength) _back = true;
    if (!_back) _strength += _velocity * dt;
    else if (_strength > 0) _strength -= _velocity * dt;
    // The last step down can go below 0, which would turn the wave upside down.
    if (_strength < 0) _strength = 0;
}

void WebShooter::drawRope(float dt) {
    silk::LineRenderer* lr = _lr.get();
    WebProjectile* end = webProjectile1.get();
    if (!lr || !end) return;
    _grapplePoint = end->transform().position();
    silk::GameObject* startObject = _startWebPosition.get();
    const silk::Transform& start = startObject ? startObject->transform() : transform();

    // The effect is laid along the rope anew each frame, since the end moves: it sits at the
    // start, faces the end and is as long as the gap between them.
    if (silk::ParticleSystem* fx = _currentWebFx.get()) {
        fx->transform().setPosition(start.position());
        fx->transform().lookAt(_grapplePoint, silk::Vector3::up());
        fx->setShapeLength(silk::Vector3::distance(start.position(), _grapplePoint));
    }
    const int n = segments();
    // n segments need n + 1 points. The line is sized only when empty, so the loop below also
    // stops at its actual count.
    if (lr->positionCount() == 0) lr->setPositionCount(n + 1);

    const silk::Vector3 s = start.position();
    const silk::Vector3 along = (_grapplePoint - s).normalized();
    // "Up" across the rope; a rope of no length yet keeps the world's up.
    const silk::Vector3 up = along == silk::Vector3::zero()
                                 ? silk::Vector3::up()
                                 : silk::Quaternion::lookRotation(along) * silk::Vector3::up();
    // The drawn tip chases the end. From 0.01 seconds a frame upwards the share is 1 and the tip
    // sits on the end; at 0.005 seconds it covers half the gap.
    _currentGrapplePosition = silk::Vector3::lerp(_currentGrapplePosition, _grapplePoint, silk::clamp01(dt * 100.0f));
    const int count = lr->positionCount();
    for (int i = 0; i <= n && i < count; ++i) {
        const float d = static_cast<float>(i) / static_cast<float>(n);
        const silk::Vector3 from = start.position();
        // The offset across the rope at share d of its length. With a _waveCount of 3, the middle
        // (d = 0.5) gives sin(1.5 pi) = -1, a full swing to one side; at d = 0 the sine is 0, so
        // the rope leaves its start point without an offset.
        const float wave = _waveHeight * std::sin(d * _waveCount * silk::kPi) * _strength * _affectCurve.evaluate(d);
        lr->setPosition(i, from + (_currentGrapplePosition - from) * silk::clamp01(d) + up * wave);
    }
}

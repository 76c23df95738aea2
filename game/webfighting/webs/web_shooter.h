#pragma once
// The web controller's launcher: sends the web's two ends off, one per call (Shoot), and draws the
// rope from the hand to the first end as a line that whips in a wave: the wave's strength climbs to
// just over 5 and falls back to 0 at `_velocity` per second, shaped along the rope by `_affectCurve`.
// An elemental web also runs its effect along the rope.

#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/webfighting/webs/web_element.h"

namespace silk {
class LineRenderer;
class ParticleSystem;
}  // namespace silk

class ConfigWebFighting;
class WebProjectile;

class WebShooter : public silk::Component {
public:
    silk::Ref<WebProjectile> webProjectile1;
    silk::Ref<WebProjectile> webProjectile2;
    silk::Ref<silk::GameObject> _startWebPosition;
    int _quality = 1;
    float _velocity = 0;
    float _waveCount = 0;
    float _waveHeight = 0;
    silk::Curve _affectCurve;
    silk::Ref<silk::ParticleSystem> _lightningFx;
    silk::Ref<silk::ParticleSystem> _fireFx;
    silk::Ref<silk::ParticleSystem> _iceFx;
    silk::Ref<silk::ParticleSystem> _blackHoleFx;
    silk::Ref<silk::ParticleSystem> _waterFx;
    bool draw = false;
    silk::Ref<silk::LineRenderer> _lr;
    silk::Vector3 _currentGrapplePosition{};
    silk::Vector3 _grapplePoint{};
    float _strength = 0;
    bool _back = false;
    silk::Ref<ConfigWebFighting> _config;
    silk::Ref<silk::ParticleSystem> _currentWebFx;
    // Each end as it leaves the hand (for its sound).
    silk::Event<> onShoot;

    static constexpr float kPeakStrength = 5.0f;

    static void describe(silk::Describe<WebShooter>& d);

    void onCreate() override;
    void onFrame() override;

    // shotCount 1 launches the first end and starts the rope; any other value the second end.
    void Shoot(silk::Vector3 point, int shotCount, const WebElement& webElement);
    // Colours the rope and picks the element's effect while the first end is still in the controller.
    void SetNewWebColor(silk::Color color, WebElementType webElementType);

private:
    void launch(WebProjectile& end, silk::Vector3 point);
    void hideEffects();
    void updateStrength(float dt);
    void drawRope(float dt);
    int segments() const { return _quality < 1 ? 1 : _quality; }
};

#pragma once
// One end of a web. It rides in the web controller until launched, flies until it touches something,
// sticks there and stamps a web mark. The first end to stick waits in the web's shared record; when
// the second sticks, the web acts on what the two hit: a plain web ties them together with springs
// (an enemy tied to anything else falls dead; both ends on one enemy only catch it), an elemental web
// kills each enemy it hit with the element's death. Ends on props, boxes and keys have effects of
// their own. An end that flies 3 seconds without a hit gives the hero his web back.

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/data/asset.h"
#include "game/webfighting/webs/web_element.h"

namespace silk {
class Collider;
class Rigidbody;
}  // namespace silk

class Box;
class CharacterShootingWebFighting;
class ConfigWebFighting;
class EnemyWebFighting;
class WebProjectilesRigidbodies;
class WebShooter;

class WebProjectile : public silk::Component {
public:
    silk::Ref<CharacterShootingWebFighting> _characterShootingWebFighting;
    silk::TemplateRef _elementalWebsSettings;
    silk::Ref<silk::Rigidbody> _rb;
    silk::Ref<silk::Collider> _collider;
    silk::TemplateRef _webSprite;
    silk::Ref<WebProjectilesRigidbodies> _webProjectilesRigidbodies;
    silk::Ref<WebShooter> _webShooter;
    bool _isCollisionHandled = false;
    float _flyTimer = 0;
    silk::Ref<ConfigWebFighting> _config;
    WebElement currentWebElement;
    bool _isReseted = false;
    // The end stuck to something that is not an enemy (an enemy it sticks to says so itself).
    silk::Event<> onStick;

    static constexpr float kMaxFlySeconds = 3.0f;
    // A web between two ordinary things vanishes this long after it acted.
    static constexpr float kVanishSeconds = 2.0f;
    // The mark sits this far off the surface it stuck to.
    static constexpr float kMarkLift = 0.001f;

    static void describe(silk::Describe<WebProjectile>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const silk::Collision& collision) override;

private:
    CharacterShootingWebFighting* hero();
    bool belongsToHeldWeb();
    // A crate a web end stuck to hurts the next enemy it hits.
    static void arm(Box& box, silk::GameObject* mark);
    silk::GameObject* stampMark(const silk::Collision& collision, silk::GameObject& hit);
    // Records the body this end stuck to; true when it was the second end, and the web acts.
    bool record(silk::Rigidbody* body, silk::GameObject* mark);
    void act();
    void tie(EnemyWebFighting* first, EnemyWebFighting* second);
    void applyElement(EnemyWebFighting* enemy);
    void cleanUp(EnemyWebFighting* first, EnemyWebFighting* second);
};

/*
 * Takes one end of a web from flight to effect. onFrame times the flight; onCollisionEnter freezes
 * the end, marks what it hit, deals with props and enemies, then hands the body to record. Both
 * ends share one WebProjectilesRigidbodies, and the end that fills its second slot runs act, which
 * ties the bodies or applies the element and lets cleanUp empty the slots. The hero's shotCount
 * and isJumping decide whether a hit gets as far as the record.
 */
#include "game/webfighting/webs/web_projectile.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/spring_joint.h"
#include "engine/render/components/sprite_renderer.h"
#include "game/screens/key_for_chest.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/webs/elemental_webs_settings.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/webs/web_projectiles_rigidbodies.h"
#include "game/webfighting/webs/web_shooter.h"

SILK_COMPONENT(WebProjectile);

void WebProjectile::describe(silk::Describe<WebProjectile>& d) {
    d.field("_characterShootingWebFighting", &WebProjectile::_characterShootingWebFighting);
    d.field("_elementalWebsSettings", &WebProjectile::_elementalWebsSettings);
    d.field("_rb", &WebProjectile::_rb);
    d.field("_collider", &WebProjectile::_collider);
    d.field("_webSprite", &WebProjectile::_webSprite);
    d.field("_webProjectilesRigidbodies", &WebProjectile::_webProjectilesRigidbodies);
    d.field("_webShooter", &WebProjectile::_webShooter);
    d.field("_isCollisionHandled", &WebProjectile::_isCollisionHandled);
    d.field("_flyTimer", &WebProjectile::_flyTimer);
    d.field("_config", &WebProjectile::_config);
    d.field("currentWebElement", &WebProjectile::currentWebElement);
    d.field("_isReseted", &WebProjectile::_isReseted);
    d.field("onStick", &WebProjectile::onStick);
}

void WebProjectile::onCreate() {
    _config = world().findObjectOfType<ConfigWebFighting>();
    // An end is made anew for every web: its path is only worked out for an error.
    if (!_rb) silk::log::error(gameObject().path(), ": WebProjectile._rb is not set; the end cannot fly");
    if (!_webProjectilesRigidbodies)
        silk::log::error(gameObject().path(), ": WebProjectile._webProjectilesRigidbodies is not set; the web never acts");
}

void WebProjectile::onStart() { hero(); }

// Looks the hero up on first need and keeps the reference, so a caller that runs before onStart
// finds him too. With no hero in the world it returns null and searches again on the next call.
CharacterShootingWebFighting* WebProjectile::hero() {
    if (!_characterShootingWebFighting)
        _characterShootingWebFighting = world().findObjectOfType<CharacterShootingWebFighting>();
    return _characterShootingWebFighting.get();
}

// An end can still be in flight when the hero holds another web. This keeps such an end from
// changing whether he can shoot.
bool WebProjectile::belongsToHeldWeb() {
    const CharacterShootingWebFighting* h = hero();
    const WebShooter* held = h ? h->webShooter.get() : nullptr;
    return held && (held->webProjectile1 == this || held->webProjectile2 == this);
}

void WebProjectile::onFrame() {
    const silk::Rigidbody* rb = _rb.get();
    // A kinematic body means the end still rides in the controller: WebShooter::launch turns that
    // off and a hit turns it on again, so only flight is timed.
    if (!rb || rb->isKinematic() || _isCollisionHandled || _isReseted) return;
    _flyTimer += silk::Time::deltaTime();
    if (_flyTimer <= kMaxFlySeconds) return;
    // Set whether or not the hero gets his web back, so the timeout is dealt with once.
    _isReseted = true;
    CharacterShootingWebFighting* h = hero();
    if (h && belongsToHeldWeb() && !h->canShoot) h->ResetWebShooter();
}

silk::GameObject* WebProjectile::stampMark(const silk::Collision& collision, silk::GameObject& hit) {
    // Without a template there is no mark; the code that receives it has to accept null.
    if (!_webSprite) return nullptr;
    const silk::ContactPoint& contact = collision.contact(0);
    // Lifted along the normal, so the sprite does not share a plane with the surface and flicker
    // against it.
    silk::GameObject* mark = world().instantiate(*_webSprite.prototype, contact.point + contact.normal * kMarkLift,
                                                 silk::Quaternion::lookRotation(contact.normal));
    if (auto* sprite = mark->getComponentInChildren<silk::SpriteRenderer>()) sprite->setColor(currentWebElement.webColor);
    mark->transform().setParent(&hit.transform(), true);
    return mark;
}

void WebProjectile::onCollisionEnter(const silk::Collision& collision) {
    silk::Rigidbody* rb = _rb.get();
    // An end still in the controller is kinematic and must not stick to what it brushes against.
    if (_isCollisionHandled || !rb || rb->isKinematic()) return;
    _isCollisionHandled = true;
    // The end is about to become a child of what it hit, so its collider goes off and its motion
    // stops first; otherwise it could go on pushing that object.
    if (silk::Collider* own = _collider.get()) own->setEnabled(false);
    rb->setVelocity(silk::Vector3::zero());
    rb->setKinematic(true);

    // What was hit is the body the touched collider belongs to, or the collider's own object.
    silk::GameObject& hit = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject();
    CharacterShootingWebFighting* h = hero();
    // A key is collected by the hero's body, not by webs: an end on it gives the web back at once.
    if (h && hit.getComponent<KeyForChest>()) h->ResetWebShooter();

    silk::GameObject* mark = stampMark(collision, hit);
    transform().setParent(&hit.transform(), true);
    if (!EnemyWebFighting::of(hit)) onStick.invoke();

    if (h && h->isJumping) return;  // the web that carries the hero to the next point only marks
    // Set only for an object that has both the tag and a Box; a Box without the tag is treated
    // like any other body.
    Box* box = hit.compareTag("Prop") ? hit.getComponent<Box>() : nullptr;
    // The first shot at a prop pulls it to the hero instead of waiting for a second end. This path
    // returns before the record, so the end fills no slot and canShoot is left alone.
    if (hit.compareTag("Prop") && h && h->shotCount == 1) {
        if (auto* body = hit.getComponent<silk::Rigidbody>()) body->setVelocity(silk::Vector3::zero());
        h->PullProp(&hit);
        if (box) arm(*box, mark);
        return;
    }
    if (box) {
        // The second end on a crate: it hurts whom it hits from now on, and an elemental web breaks it.
        arm(*box, mark);
        box->characterWebController = h ? h->webControll : silk::Ref<silk::GameObject>();
        if (currentWebElement.webElementType != WebElementType::Default) box->DestroyToPieces();
    }
    if (h && belongsToHeldWeb()) h->canShoot = true;

    // Null when the hit object has no body; record then makes an anchor.
    silk::Rigidbody* body = hit.getComponent<silk::Rigidbody>();
    if (EnemyWebFighting* enemy = EnemyWebFighting::of(hit)) {
        if (h && h->webControll) enemy->webControllerList().push_back(h->webControll);
        // Done before ActivateWeb, so that nothing that call might start is stopped along with the
        // old sequences.
        enemy->stopAllSequences();
        enemy->ActivateWeb(h ? h->webShooter.get() : nullptr);
        // The end moves to the centre of the enemy's cover, and the body to record becomes that of
        // the cover's parent, so the springs pull at the part that carries the cover.
        if (silk::GameObject* cover = enemy->web.get()) {
            transform().setParent(&cover->transform(), false);
            transform().setLocalPosition(silk::Vector3::zero());
            const silk::Transform* holder = cover->transform().parent();
            body = holder ? holder->gameObject().getComponent<silk::Rigidbody>() : nullptr;
        }
        // The cover takes the place of the mark, so null is recorded and cleanUp has nothing to
        // remove for this end.
        if (mark) world().destroy(mark);
        mark = nullptr;
    }
    if (record(body, mark)) act();
}

// Both ends can arm the same crate; the later call replaces its mark and clears isCollisionHandled
// again.
void WebProjectile::arm(Box& box, silk::GameObject* mark) {
    box.web = mark;
    box.isWasThrownByCharacter = true;
    box.isCollisionHandled = false;
}

// Slots fill in the order the ends stick, not the order they were launched. An empty webRigidbody1
// is what marks the first end, so a body must be stored there even for a wall: left empty, it
// would make the second end count as the first and the web would never act.
bool WebProjectile::record(silk::Rigidbody* body, silk::GameObject* mark) {
    WebProjectilesRigidbodies* shared = _webProjectilesRigidbodies.get();
    if (!shared) return false;
    if (!body) {
        // A wall or the floor: the end gets a fixed body of its own where it stuck, to tie things to.
        silk::GameObject* anchor = world().createObject("WebAnchor");
        anchor->transform().setPosition(transform().position());
        body = anchor->addComponent<silk::Rigidbody>();
        // Kinematic, so the springs move the other body and the anchor stays put.
        body->setKinematic(true);
    }
    if (!shared->webRigidbody1) {
        shared->webRigidbody1 = body;
        shared->web1 = mark;
        return false;
    }
    shared->webRigidbody2 = body;
    shared->web2 = mark;
    return true;
}

// Called only after record returned true, so the shared record is known to exist. It runs on the
// end that stuck last, using that end's currentWebElement for both hits.
void WebProjectile::act() {
    WebProjectilesRigidbodies* shared = _webProjectilesRigidbodies.get();
    silk::Rigidbody* first = shared->webRigidbody1.get();
    silk::Rigidbody* second = shared->webRigidbody2.get();
    EnemyWebFighting* e1 = first ? EnemyWebFighting::of(first->gameObject()) : nullptr;
    EnemyWebFighting* e2 = second ? EnemyWebFighting::of(second->gameObject()) : nullptr;
    if (currentWebElement.webElementType == WebElementType::Default) {
        tie(e1, e2);
    } else {
        applyElement(e1);
        applyElement(e2);
    }
    // Must come last, because tie reads the slots that this empties.
    cleanUp(e1, e2);
}

// The arguments are the enemies found on the first and second recorded body, null where an end hit
// something else. An enemy tied to a wall falls alone; two different enemies both fall.
void WebProjectile::tie(EnemyWebFighting* first, EnemyWebFighting* second) {
    if (first && first == second) {
        first->ActivateWeb(nullptr);  // both ends on one enemy only hold it
        return;
    }
    WebProjectilesRigidbodies* shared = _webProjectilesRigidbodies.get();
    silk::Rigidbody* a = shared->webRigidbody1.get();
    silk::Rigidbody* b = shared->webRigidbody2.get();
    // Both ends on one body that is no enemy's: there is nothing to tie (a joint of a body to itself
    // would tie it to the world's origin instead).
    if (a && b && a != b) {
        const float spring = _config ? _config->webSpring : 100.0f;
        const float damper = _config ? _config->webDamper : 50.0f;
        // Each body gets a joint to the other, anchored at the other's origin: a is joined to b,
        // then b to a.
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            auto* joint = from->gameObject().addComponent<silk::SpringJoint>();
            joint->setConnectedBody(to);
            joint->setSpring(spring);
            joint->setDamper(damper);
            // Switched off before the anchor is set, so that the zero below stands.
            joint->setAutoConfigureConnectedAnchor(false);
            joint->setConnectedAnchor(silk::Vector3::zero());
        }
    }
    if (first) first->EnableRagdoll(false, true);
    if (second) second->EnableRagdoll(false, true);
}

void WebProjectile::applyElement(EnemyWebFighting* enemy) {
    if (!enemy) return;
    // Stands in for each effect that is missing, so the enemy still dies when there are no
    // settings. Being static, it outlives the call.
    static const silk::TemplateRef none;
    const ElementalWebsSettings* fx = ElementalWebsSettings::of(_elementalWebsSettings, *this);
    switch (currentWebElement.webElementType) {
        case WebElementType::Default: break;
        case WebElementType::Lightning:
            enemy->DieLightning(fx ? fx->lightningFx : none, fx ? fx->lightningEnemyDieFx : none);
            break;
        case WebElementType::Fire: enemy->DieFire(fx ? fx->fireFx : none, fx ? fx->fireEnemyDieFx : none); break;
        case WebElementType::Frost: enemy->DieFrost(fx ? fx->frostFx : none, fx ? fx->frostEnemyDieFx : none); break;
        case WebElementType::BlackHole: enemy->DieBlackHole(fx ? fx->blackHoleFx : none); break;
        case WebElementType::Water: enemy->DieWater(fx ? fx->waterFx : none); break;
    }
}

void WebProjectile::cleanUp(EnemyWebFighting* first, EnemyWebFighting* second) {
    WebProjectilesRigidbodies* shared = _webProjectilesRigidbodies.get();
    // A web on an enemy or a crate stays with it; a web between ordinary things vanishes with its
    // controller.
    auto loose = [](const silk::Ref<silk::Rigidbody>& body, const EnemyWebFighting* enemy) {
        const silk::Rigidbody* b = body.get();
        return !enemy && !(b && b->gameObject().getComponent<Box>());
    };
    // Both ends are judged before anything is destroyed, as the controller goes only when both are
    // loose. With one end on a wall and one on a crate, the wall's mark goes after 2 seconds,
    // while the crate's mark and the controller stay.
    const bool loose1 = loose(shared->webRigidbody1, first), loose2 = loose(shared->webRigidbody2, second);
    if (loose1)
        if (silk::GameObject* mark = shared->web1.get()) world().destroy(mark, kVanishSeconds);
    if (loose2)
        if (silk::GameObject* mark = shared->web2.get()) world().destroy(mark, kVanishSeconds);
    if (loose1 && loose2)
        if (WebShooter* shooter = _webShooter.get()) world().destroy(&shooter->gameObject(), kVanishSeconds);
    // record tests webRigidbody1 to tell a first end from a second, so the pair is cleared once
    // the web has acted.
    shared->webRigidbody1.reset();
    shared->webRigidbody2.reset();
}

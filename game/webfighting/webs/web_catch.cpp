/*
 * Fastens the web to whatever it touches and, when that is a boss, catches him and removes itself.
 * Until a boss is hit, each contact moves it to a new parent; _isCollisionHandled ends that.
 */
#include "game/webfighting/webs/web_catch.h"

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/sprite_renderer.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"

SILK_COMPONENT(WebCatch);

void WebCatch::describe(silk::Describe<WebCatch>& d) {
    d.field("_rb", &WebCatch::_rb);
    d.field("_webSprite", &WebCatch::_webSprite);
    d.field("_isCollisionHandled", &WebCatch::_isCollisionHandled);
}

void WebCatch::SetNewWebColor(silk::Color color) {
    if (silk::SpriteRenderer* sprite = _webSprite.get()) sprite->setColor(color);
}

void WebCatch::onCollisionEnter(const silk::Collision& collision) {
    if (_isCollisionHandled) return;
    // The body's object is preferred, because the touched collider may sit on a child of it.
    silk::GameObject& hit = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject();
    transform().setParent(&hit.transform(), true);
    if (silk::Rigidbody* rb = _rb.get()) rb->setKinematic(true);
    EnemyWebFighting* boss = EnemyWebFighting::of(hit);
    if (!boss || !boss->isBoss()) return;  // stuck on something else; a later touch may still count
    // Set before the boss is touched, so that another contact before the object is gone cannot
    // catch him twice.
    _isCollisionHandled = true;
    boss->ActivateWeb(nullptr);
    boss->EnableRagdoll(false, true);
    world().destroy(&gameObject());
}

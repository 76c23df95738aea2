#pragma once
// The single-piece web the hero shoots at a boss: it sticks to what it touches, and on the boss it
// catches and hurts him, then goes.

#include "engine/core/describe.h"

namespace silk {
class Rigidbody;
class SpriteRenderer;
}  // namespace silk

class WebCatch : public silk::Component {
public:
    silk::Ref<silk::Rigidbody> _rb;
    silk::Ref<silk::SpriteRenderer> _webSprite;
    bool _isCollisionHandled = false;

    static void describe(silk::Describe<WebCatch>& d);

    void onCollisionEnter(const silk::Collision& collision) override;

    void SetNewWebColor(silk::Color color);
};

/*
 * Builds tweens from a getter and a setter on a UI component and ties each one to the component's
 * game object. The closures hold a Ref instead of the component itself and look it up at every
 * call. Once the component is gone, getters answer zero and setters do nothing.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace silk::ui {

namespace {
// Handles of the element are checked at every step: the tween dies with the object, but a component
// removed on its own must not be written to.
template <class T> Tween floatTween(T& target, float (T::*get)() const, void (T::*set)(float), float to, float duration) {
    // The closures outlive this call, so they copy the Ref and the member pointers; capturing
    // target by reference would leave them dangling.
    Ref<T> ref(&target);
    return Tweens::of(target.world())
        .custom([ref, get] { T* t = ref.get(); return t ? (t->*get)() : 0.0f; },
                [ref, set](float v) {
                    if (T* t = ref.get()) (t->*set)(v);
                },
                to, duration)
        .target(target.gameObject());
}
}  // namespace

Tween tweenSize(RectTransform& rect, Vector2 to, float duration) {
    Ref<RectTransform> ref(&rect);
    return Tweens::of(rect.world())
        .custom([ref] { RectTransform* r = ref.get(); return r ? r->sizeDelta() : Vector2{}; },
                [ref](Vector2 v) {
                    if (RectTransform* r = ref.get()) r->setSizeDelta(v);
                },
                to, duration)
        .target(rect.gameObject());
}

Tween tweenAnchoredPosition(RectTransform& rect, Vector2 to, float duration) {
    Ref<RectTransform> ref(&rect);
    return Tweens::of(rect.world())
        .custom([ref] { RectTransform* r = ref.get(); return r ? r->anchoredPosition() : Vector2{}; },
                [ref](Vector2 v) {
                    if (RectTransform* r = ref.get()) r->setAnchoredPosition(v);
                },
                to, duration)
        .target(rect.gameObject());
}

Tween tweenFill(Image& image, float to, float duration) {
    // The member pointers choose which value moves, so any component with a float getter and
    // setter of these signatures can use floatTween.
    return floatTween(image, &Image::fillAmount, &Image::setFillAmount, to, duration);
}

Tween tweenAlpha(CanvasGroup& group, float to, float duration) {
    return floatTween(group, &CanvasGroup::alpha, &CanvasGroup::setAlpha, to, duration);
}

// Reads the opacity out of the colour, which is not a plain float getter, so this one cannot go
// through floatTween and spells out the same pattern.
Tween tweenAlpha(Graphic& graphic, float to, float duration) {
    Ref<Graphic> ref(&graphic);
    return Tweens::of(graphic.world())
        .custom([ref] { Graphic* g = ref.get(); return g ? g->color().a : 0.0f; },
                [ref](float v) {
                    if (Graphic* g = ref.get()) g->setAlpha(v);
                },
                to, duration)
        .target(graphic.gameObject());
}

}  // namespace silk::ui

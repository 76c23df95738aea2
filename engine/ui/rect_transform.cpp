/*
 * Computes a rect's size from its parent chain and keeps the Transform's local position in step
 * with the anchors. onCreate() places the element from the anchored_ field; from then on the
 * anchored position is read back from the Transform, and a change of anchors or pivot shifts the
 * Transform by the anchor point's movement since anchorPoint_ was stored. Sizes are not cached:
 * size() and parentGeometry() call each other up the hierarchy.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace silk::ui {

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin_);
    d.field("anchorMax", &RectTransform::anchorMax_);
    d.field("pivot", &RectTransform::pivot_);
    d.field("sizeDelta", &RectTransform::sizeDelta_);
    d.field("anchoredPosition", &RectTransform::anchored_);
}
SILK_COMPONENT(RectTransform);

Vector2 RectTransform::anchorPoint(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 parentSize,
                                   Vector2 parentPivot) {
    // The parent's bottom-left corner seen from its pivot. For an 800 x 600 parent with a centred
    // pivot it is (-400, -300); anchors (0, 0) to (1, 0) with pivot (0.5, 0) then give the point
    // (0, -300).
    Vector2 lo{-parentSize.x * parentPivot.x, -parentSize.y * parentPivot.y};
    Vector2 a{lo.x + parentSize.x * anchorMin.x, lo.y + parentSize.y * anchorMin.y};
    Vector2 b{lo.x + parentSize.x * anchorMax.x, lo.y + parentSize.y * anchorMax.y};
    return {a.x + (b.x - a.x) * pivot.x, a.y + (b.y - a.y) * pivot.y};
}

namespace {
Canvas* rootCanvasOn(const GameObject& o) {
    Canvas* c = o.getComponent<Canvas>();
    return c && c->isRoot() ? c : nullptr;
}
}  // namespace

void RectTransform::parentGeometry(Vector2& size, Vector2& pivot) const {
    size = {0, 0};
    pivot = {0.5f, 0.5f};
    Transform* p = transform().parent();
    if (!p) return;
    GameObject& po = p->gameObject();
    // A world-space root canvas falls through to its own rect, whose size is its size delta. A
    // parent with neither canvas nor rect leaves a zero size and a centred pivot.
    if (Canvas* c = rootCanvasOn(po); c && !c->worldSpace()) {
        size = c->unitSize();
        return;
    }
    if (RectTransform* r = po.getComponent<RectTransform>()) {
        size = r->size();
        pivot = r->pivot_;
    }
}

Vector2 RectTransform::size() const {
    if (Canvas* c = rootCanvasOn(gameObject())) return c->worldSpace() ? sizeDelta_ : c->unitSize();
    Vector2 ps, pp;
    parentGeometry(ps, pp);
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void RectTransform::setSize(Vector2 s) {
    Vector2 now = size();
    // Size minus delta is the share that comes from the anchors, so only the difference is added:
    // a delta of -20 at width 380 becomes -100 for width 300.
    sizeDelta_ = {sizeDelta_.x + s.x - now.x, sizeDelta_.y + s.y - now.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
}

Vector2 RectTransform::anchorPointNow() const {
    Vector2 ps, pp;
    parentGeometry(ps, pp);
    return anchorPoint(anchorMin_, anchorMax_, pivot_, ps, pp);
}

void RectTransform::moveAnchorPoint(Vector2 to) {
    if (to == anchorPoint_) return;
    Vector3 p = transform().localPosition();
    // Shifts by the difference instead of recomputing from anchored_, which keeps moves that code
    // made directly on the transform.
    transform().setLocalPosition({p.x + to.x - anchorPoint_.x, p.y + to.y - anchorPoint_.y, p.z});
    anchorPoint_ = to;
}

void RectTransform::place() {
    placed_ = true;
    anchorPoint_ = anchorPointNow();
    Vector3 p = transform().localPosition();
    Vector3 want{anchored_.x + anchorPoint_.x, anchored_.y + anchorPoint_.y, p.z};
    if (!(want == p)) transform().setLocalPosition(want);
}

void RectTransform::onCreate() {
    if (!rootCanvasOn(gameObject())) place();
}

Vector2 RectTransform::anchoredPosition() const {
    if (!placed_) return anchored_;
    Vector3 p = transform().localPosition();
    return {p.x - anchorPoint_.x, p.y - anchorPoint_.y};
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    anchored_ = v;
    if (!placed_) return;
    Vector3 p = transform().localPosition();
    transform().setLocalPosition({v.x + anchorPoint_.x, v.y + anchorPoint_.y, p.z});
}

void RectTransform::setAnchorMin(Vector2 v) { setAnchors(v, anchorMax_); }
void RectTransform::setAnchorMax(Vector2 v) { setAnchors(anchorMin_, v); }

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
    // Must be read before the anchors change: it comes from the transform, and anchored_ may be
    // out of date.
    Vector2 a = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    if (placed_) moveAnchorPoint(anchorPointNow());
    anchored_ = a;
}

void RectTransform::setPivot(Vector2 v) {
    Vector2 a = anchoredPosition();
    pivot_ = v;
    if (placed_) moveAnchorPoint(anchorPointNow());
    anchored_ = a;
}

}  // namespace silk::ui

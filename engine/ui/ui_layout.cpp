// The layout pass: every active canvas walked once, each element's rect placed on the screen.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system_detail.h"

namespace silk::ui {

namespace {

Rect intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that do not overlap give a zero size, not a negative one: x spans 0 to 10 and 20 to 30
    // give width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The turn of a local rotation about Z, as cosine and sine.
void zTurn(const Quaternion& q, float& c, float& s) {
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        c = 1, s = 0;
        return;
    }
    // Turns the x axis, drops its z part and rescales to length 1, so a tilt out of the plane does
    // not shrink the element.
    Vector3 r = q * Vector3::right();
    float len = std::sqrt(r.x * r.x + r.y * r.y);
    // The x axis points straight along z and has no direction in the plane, so the element counts
    // as unturned.
    if (len < 1e-6f) {
        c = 1, s = 0;
        return;
    }
    c = r.x / len, s = r.y / len;
}

}  // namespace

// Rebuilds the node list from scratch. Root canvases are queued first, each queue entry then
// becomes one group of consecutive nodes, and finally the groups are sorted. Nodes never move once
// added, so their end indices stay valid; spans_ carries the sorted order instead.
void UiSystem::layout(Vector2 screen, const Camera* camera) {
    nodes_.clear();
    groups_.clear();
    pending_.clear();
    spans_.clear();
    screen_ = screen;
    if (camera) projection_ = camera->screenProjection(screen);
    for (Component* c : world_->index(TypeInfo::of<Canvas>())) {
        auto* canvas = static_cast<Canvas*>(c);
        // Canvases below another canvas are skipped here because the walk of their parent reaches
        // them.
        if (!canvas->isActiveAndEnabled() || canvas->parentCanvas()) continue;
        Pending p;
        p.canvas = canvas;
        pending_.push_back(p);
    }
    // Nested canvases that sort themselves join the list while it is walked.
    for (size_t i = 0; i < pending_.size(); ++i) {
        Group g;
        g.first = static_cast<int>(nodes_.size());
        g.canvas = pending_[i].canvas;
        g.sequence = static_cast<int>(i);
        g.order = g.canvas->sortOrder();
        if (pending_[i].root) {
            g.world = g.canvas->worldSpace();
            layoutRoot(*g.canvas, camera);
        } else {
            // A copy, since walk may append to pending_ and reallocate it, which would leave a
            // reference dangling.
            Context parent = pending_[i].parent;
            g.world = parent.world;
            walk(g.canvas->gameObject(), parent, camera);
        }
        g.end = static_cast<int>(nodes_.size());
        groups_.push_back(g);
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        // World-space groups come before screen ones, then lower sort orders before higher.
        // std::sort is not stable, so the sequence number keeps ties in the order the groups were
        // queued.
        if (a.world != b.world) return a.world;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    for (const Group& g : groups_) spans_.push_back({g.first, g.end});
}

void UiSystem::project(UiNode& n, Vector3 o, Vector3 ax, Vector3 ay, const Camera* camera) const {
    if (!camera) {
        n.visible = false;
        return;
    }
    Vector3 p = projection_.toScreen(o);
    n.origin = {p.x, p.y};
    // The screen axes of the element from points half its size away: close enough for the small,
    // camera-facing rects world-space UI is made of.
    float kx = std::max(n.size.x * 0.5f, 1.0f), ky = std::max(n.size.y * 0.5f, 1.0f);
    Vector3 px = projection_.toScreen(o + ax * kx);
    Vector3 py = projection_.toScreen(o + ay * ky);
    // The centre and both sample points must lie beyond the near plane, as a point at or behind it
    // gives no usable screen axis.
    n.visible = p.z > camera->nearClip && px.z > camera->nearClip && py.z > camera->nearClip;
    // Dividing by the sampling distance gives pixels per local unit: a 200 unit wide rect is
    // sampled 100 units out, and if that lands 50 pixels to the right, axisX is (0.5, 0). The
    // minimum distance of 1 keeps an empty rect from dividing by zero.
    n.axisX = Vector2{px.x - p.x, px.y - p.y} / kx;
    n.axisY = Vector2{py.x - p.x, py.y - p.y} / ky;
}

void UiSystem::layoutRoot(Canvas& canvas, const Camera* camera) {
    GameObject& o = canvas.gameObject();
    Transform& t = o.transform();
    Context ctx;
    ctx.canvas = &canvas;
    ctx.raycasts = canvas.takesRaycasts();
    UiNode n;
    n.object = &o;
    n.rect = o.getComponent<RectTransform>();
    n.graphic = o.getComponent<Graphic>();
    n.canvas = &canvas;
    if (!canvas.worldSpace()) {
        float s = canvas.scaleFor(screen_);
        canvas.laidOut_ = true;
        canvas.screen_ = screen_;
        canvas.scale_ = s;
        // In canvas units: a 1920 x 1080 screen at scale 1.5 gives 1280 x 720. The axes below
        // scale it back up, so the root covers the screen exactly.
        n.size = screen_ / s;
        n.origin = screen_ * 0.5f;
        n.axisX = {s, 0};
        n.axisY = {0, s};
        // On a screen canvas the size is an output, so a sizeDelta set by hand is overwritten on
        // each pass.
        if (n.rect) n.rect->sizeDelta_ = n.size;
        // A root canvas sits at the screen's centre, so UI world positions are screen pixels.
        if (!t.parent()) {
            Vector3 pos{screen_.x * 0.5f, screen_.y * 0.5f, 0}, scale{s, s, 1};
            // Written only when something differs, so an unchanged screen leaves the transform
            // alone. The rotation is kept.
            if (!(t.localPosition() == pos) || !(t.localScale() == scale)) t.setLocal(pos, t.localRotation(), scale);
        }
    } else {
        canvas.laidOut_ = true;
        canvas.scale_ = 1;
        // A world-space canvas takes its size from its own rect instead of the screen, or 100 x
        // 100 without one.
        n.size = n.rect ? n.rect->sizeDelta_ : Vector2{100, 100};
        n.pivot = n.rect ? n.rect->pivot_ : Vector2{0.5f, 0.5f};
        Quaternion r = t.rotation();
        Vector3 ls = t.lossyScale();
        ctx.world = true;
        ctx.origin3 = t.position();
        // World vectors for one local unit along x and y, with rotation and scale included; the
        // walk below builds the children's axes from them.
        ctx.axisX3 = r * Vector3::right() * ls.x;
        ctx.axisY3 = r * Vector3::up() * ls.y;
        project(n, ctx.origin3, ctx.axisX3, ctx.axisY3, camera);
    }
    n.raycasts = ctx.raycasts;
    if (CanvasGroup* g = o.getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
        n.alpha = g->alpha();
        n.interactable = g->interactable();
        n.raycasts = n.raycasts && g->blocksRaycasts();
    }
    // An index, because walking the children grows nodes_ and can invalidate a pointer or
    // reference into it.
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    if (n.rect) {
        n.rect->laidOut_ = true;
        n.rect->node_ = n;
    }
    ctx.inherit(n);
    for (const auto& child : o.children()) walk(*child, ctx, camera);
    nodes_[index].end = static_cast<int>(nodes_.size());
}

// Places one object and then its children, parents before children, so nodes_ holds each subtree
// as one unbroken run. An inactive object drops out with everything below it.
void UiSystem::walk(GameObject& o, const Context& parent, const Camera* camera) {
    if (!o.activeSelf()) return;
    static const TypeInfo& rectType = TypeInfo::of<RectTransform>();
    static const TypeInfo& canvasType = TypeInfo::of<Canvas>();
    static const TypeInfo& groupType = TypeInfo::of<CanvasGroup>();
    static const TypeInfo& maskType = TypeInfo::of<RectMask>();
    static const TypeInfo& graphicType = TypeInfo::of<Graphic>();
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    bool mask = false;
    for (const auto& up : o.components()) {
        Component* c = up.get();
        const TypeInfo& type = c->type();
        // These types are matched exactly by the address of their TypeInfo. Graphics are matched
        // with isA so that derived kinds such as labels count, and the first one found is kept.
        if (&type == &rectType) rt = static_cast<RectTransform*>(c);
        else if (&type == &canvasType) canvas = static_cast<Canvas*>(c);
        else if (&type == &groupType) group = c->enabled() ? static_cast<CanvasGroup*>(c) : nullptr;
        else if (&type == &maskType) mask = c->enabled();
        else if (!graphic && type.isA(graphicType)) graphic = static_cast<Graphic*>(c);
    }
    // A nested canvas that sorts itself is laid out as a group of its own, from where it stands.
    if (canvas && canvas->enabled() && canvas->overrideSorting() && canvas != parent.canvas) {
        Pending p;
        p.canvas = canvas;
        p.root = false;
        p.parent = parent;
        // Naming the canvas as its own parent canvas makes the test above fail when the queue
        // walks it again, so it is laid out then instead of being queued forever. The rest of the
        // parent context is kept, so it still starts from the place, opacity and clipping it would
        // have had here.
        p.parent.canvas = canvas;
        pending_.push_back(p);
        return;
    }

    Transform& t = o.transform();
    UiNode n;
    n.object = &o;
    n.rect = rt;
    n.graphic = graphic;
    n.canvas = parent.canvas;
    float visual = 1;
    if (rt) {
        if (!rt->placed_) rt->place();
        rt->moveAnchorPoint(RectTransform::anchorPoint(rt->anchorMin_, rt->anchorMax_, rt->pivot_, parent.size, parent.pivot));
        // The anchors take a share of the parent and sizeDelta adds to it: in a parent 800 wide,
        // anchors 0 and 1 with a sizeDelta of -40 give 760. With equal anchors the size is
        // sizeDelta alone.
        n.size = {parent.size.x * (rt->anchorMax_.x - rt->anchorMin_.x) + rt->sizeDelta_.x,
                  parent.size.y * (rt->anchorMax_.y - rt->anchorMin_.y) + rt->sizeDelta_.y};
        n.pivot = rt->pivot_;
        visual = rt->visualScale_;
    }
    Vector3 lp = t.localPosition();
    // The local position is the source and the anchored position follows from it: x 30 with the
    // anchor point at 50 gives -20.
    if (rt) rt->anchored_ = {lp.x - rt->anchorPoint_.x, lp.y - rt->anchorPoint_.y};
    Vector3 ls = t.localScale();
    float c, s;
    zTurn(t.localRotation(), c, s);
    // The visual scale goes only into the axes, leaving n.size and the transform's own scale as
    // they are.
    float sx = ls.x * visual, sy = ls.y * visual;

    Context ctx = parent;
    if (!parent.world) {
        // The offset runs along the parent's axes: origin (100, 100), axes of 2 pixels per unit
        // and position (10, 5) give (120, 110). A quarter turn then makes axisX (0, 2) and axisY
        // (-2, 0).
        n.origin = parent.origin + parent.axisX * lp.x + parent.axisY * lp.y;
        n.axisX = (parent.axisX * c + parent.axisY * s) * sx;
        n.axisY = (parent.axisX * -s + parent.axisY * c) * sy;
    } else {
        // The same steps in world space, with projection last. Local z is not used, so children
        // stay in the plane of their canvas.
        ctx.origin3 = parent.origin3 + parent.axisX3 * lp.x + parent.axisY3 * lp.y;
        ctx.axisX3 = (parent.axisX3 * c + parent.axisY3 * s) * sx;
        ctx.axisY3 = (parent.axisX3 * -s + parent.axisY3 * c) * sy;
        project(n, ctx.origin3, ctx.axisX3, ctx.axisY3, camera);
    }
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.raycasts = parent.raycasts;
    if (group) {
        // Opacity multiplies, so 0.5 inside 0.5 gives 0.25, while a flag turned off above cannot
        // be turned on again below.
        n.alpha *= group->alpha();
        n.interactable = n.interactable && group->interactable();
        n.raycasts = n.raycasts && group->blocksRaycasts();
    }
    n.clipped = parent.clipped;
    n.clip = parent.clip;

    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    if (rt) {
        rt->laidOut_ = true;
        rt->node_ = n;
    }
    ctx.inherit(n);
    if (mask) {
        // The node was stored with its parent's clip, so a mask limits its descendants but not its
        // own graphic. A turned mask clips to the upright box around it, and nested masks to their
        // overlap.
        Rect b = n.bounds();
        ctx.clip = parent.clipped ? intersect(parent.clip, b) : b;
        ctx.clipped = true;
    }
    for (const auto& child : o.children()) walk(*child, ctx, camera);
    // Known only once the children are in; the copy given to the rect above was taken before this.
    nodes_[index].end = static_cast<int>(nodes_.size());
}

}  // namespace silk::ui

/*
 * Keeps an on/off state, the graphic that shows it, and the exclusivity of toggles sharing a
 * group. Taps and setters meet in Toggle::set, which applies the group's rule, stores the state,
 * updates the graphic, has the group turn the others off and then notifies. Groups hold references
 * to toggles that join through setGroup or onCreate.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace silk::ui {

void Toggle::describe(Describe<Toggle>& d) {
    d.base<Selectable>();
    d.field("isOn", &Toggle::isOn_);
    d.field("graphic", &Toggle::graphic_);
    d.field("group", &Toggle::group_);
    d.field("onValueChanged", &Toggle::onValueChanged);
    d.op("SetIsOn", &Toggle::setIsOn);
    d.op("Toggle", &Toggle::toggle);
}
SILK_COMPONENT(Toggle);

void ToggleGroup::describe(Describe<ToggleGroup>& d) { d.field("allowSwitchOff", &ToggleGroup::allowSwitchOff_); }
SILK_COMPONENT(ToggleGroup);

Graphic* Toggle::graphic() const { return graphic_.get(); }

void Toggle::setGraphic(Graphic* g) {
    // The old graphic is shown again so that it is not left hidden by a toggle that no longer
    // controls it.
    if (Graphic* old = graphic()) old->setShown(true);
    graphic_ = g;
    show();
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group()) old->remove(this);
    group_ = g;
    if (g) {
        g->add(this);
        if (isOn_) g->turnedOn(this, true);
    }
}

void Toggle::onCreate() {
    Selectable::onCreate();
    if (ToggleGroup* g = group()) {
        g->add(this);
        // Quiet, unlike setGroup: initial states raise no events. If several toggles of a group
        // start on, each one created turns off those already registered, so the last created wins.
        if (isOn_) g->turnedOn(this, false);
    }
    show();
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = group()) g->remove(this);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!interactable_ || !isActiveAndEnabled()) return;
    toggle();
    // After the change: a sound switch turned on is heard confirming it, one turned off is not.
    reportTap();
}

void Toggle::set(bool on, bool notify) {
    ToggleGroup* g = group();
    if (!on && isOn_ && g && !g->allowSwitchOff()) {
        // The last one on in a group that must keep one stays on.
        bool other = false;
        for (const Ref<Toggle>& t : g->toggles_)
            if (Toggle* x = t.get(); x && x != this && x->isOn_) other = true;
        if (!other) return;
    }
    if (on == isOn_) return;
    // Stored before anything is notified, so listeners of the toggles being turned off already see
    // this one on. Their false events come before this one's true.
    isOn_ = on;
    show();
    if (on && g) g->turnedOn(this, notify);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::show() {
    if (Graphic* g = graphic()) g->setShown(isOn_);
}

void ToggleGroup::add(Toggle* t) {
    // setGroup and onCreate can both add the same toggle; a second entry would make it appear
    // twice in the group.
    for (const Ref<Toggle>& r : toggles_)
        if (r.get() == t) return;
    toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    // Also drops references whose toggle is gone.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::turnedOn(Toggle* on, bool notify) {
    // Walks by index because a listener may change toggles_ during the loop, which could
    // invalidate an iterator.
    for (size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].get();
        if (!t || t == on || !t->isOn_) continue;
        // Written directly, not through set, so the rule that keeps one toggle on is not consulted
        // here.
        t->isOn_ = false;
        t->show();
        if (notify) t->onValueChanged.invoke(false);
    }
}

bool ToggleGroup::anyOn() const { return active() != nullptr; }

Toggle* ToggleGroup::active() const {
    for (const Ref<Toggle>& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn_) return t;
    return nullptr;
}

}  // namespace silk::ui

#pragma once
// An on/off control. onValueChanged fires with the new state whenever it changes, by a tap or by code
// (setIsOn); setIsOnWithoutNotify changes it quietly. The `graphic` (a check mark) shows while on. In
// a toggle group, turning one on turns the others off, and unless the group allows switching off, the
// last one on stays on.
//
//   agreed_ = toggle->onValueChanged.addListener([this](bool on) { agreed(on); });   // a silk::Connection

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace silk::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    static void describe(Describe<Toggle>& d);

    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    void toggle() { setIsOn(!isOn_); }

    Graphic* graphic() const;
    void setGraphic(Graphic* g);
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* group);

    void onPointerClick(const PointerEvent&) override;
    void onCreate() override;
    void onDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void show();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    static void describe(Describe<ToggleGroup>& d);

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
    bool anyOn() const;
    // The first toggle of the group that is on, or null.
    Toggle* active() const;

private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void turnedOn(Toggle* t, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace silk::ui

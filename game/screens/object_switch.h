#pragma once
// Shows or hides an object from a control: a lobby button that opens a panel, a close button, a
// decline button that puts its offer away. The target is this object unless the scene names another.
//
// Scene use: a button's click → Show or Hide.

#include "engine/core/describe.h"

class ObjectSwitch : public silk::Component {
public:
    silk::Ref<silk::GameObject> target;

    static void describe(silk::Describe<ObjectSwitch>& d);

    void Show();
    void Hide();

private:
    silk::GameObject& subject() const;
};

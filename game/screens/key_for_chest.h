#pragma once
// A key pickup in a level: a collider that carries ColliderForKey entering its trigger collects it
// into the key panel, and the pickup is gone.

#include "engine/core/describe.h"

class KeysCountPanel;

class KeyForChest : public silk::Component {
public:
    silk::Ref<KeysCountPanel> _keysCountPanel;

    static void describe(silk::Describe<KeyForChest>& d);

    void onStart() override;
    void onTriggerEnter(silk::Collider& other) override;

private:
    // Several collecting colliders can enter in one step; the pickup counts once.
    bool collected_ = false;
};

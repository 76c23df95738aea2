#pragma once
// The hidden button that opens the debug screen: every second tap opens it. It shows nothing (a clear
// image that takes taps), so players do not come across it.
//
// Scene use: its button → Tap. _debugScreen is the screen it opens, set in the scene.

#include "engine/core/describe.h"

class DebugScreen;

class DebugMenuButton : public silk::Component {
public:
    silk::Ref<DebugScreen> _debugScreen;
    int _tapsCount = 0;

    static constexpr int kTapsToOpen = 2;

    static void describe(silk::Describe<DebugMenuButton>& d);

    void Tap();
};

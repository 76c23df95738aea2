#pragma once
// The cover over the lobby as it opens: before its first frame it wakes the lobby hero (which the
// scene may leave disabled until then) and takes itself away, so it is never seen.

#include "engine/core/describe.h"

class CharacterLobby;

class StartLoadingScreen : public silk::Component {
public:
    silk::Ref<CharacterLobby> _characterLobby;  // may be empty

    static void describe(silk::Describe<StartLoadingScreen>& d);

    void onStart() override;
};

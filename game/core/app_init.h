#pragma once
// The boot scene's one job: read the save file, then hand over to the lobby.

#include "engine/core/describe.h"

class AppInit : public silk::Component {
public:
    void onCreate() override;
    void onStart() override;
};

#pragma once
// Keeps the save file in step with scene changes, pauses and quitting. One copy lives for the whole
// run; a copy placed in another scene removes itself.
//
// Every pause and quit saves: on a phone the usual end of a game is a pause and then the system killing
// the process. The scene it was created in decides the rest: created in "AppInit" it leaves scene
// changes alone (boot has just loaded the file, and the game saves at its own save points); created
// anywhere else it also saves on every scene unload and rereads the file after every scene load.

#include <string>

#include "engine/core/describe.h"
#include "engine/core/event.h"

class SaveManager : public silk::Component {
public:
    static std::string currentScene;
    static bool _isInitialized;

    void onCreate() override;
    void onPause(bool paused) override;
    void onQuit() override;

private:
    bool acts() const { return currentScene != "AppInit"; }

    silk::Connection loadedListener_;
    silk::Connection unloadedListener_;
};

// The game. See README.md for the options.
#include <cstdio>

#include "engine/app/app.h"
#ifdef __ANDROID__
// SDL's activity runs the game through SDL_main, which this header makes of main.
#include <SDL2/SDL_main.h>
#endif
#include "game/core/autoplay.h"
#include "engine/platform/files.h"
#include "game/core/boot_state.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"

int main(int argc, char** argv) {
    silk::AppOptions options;
    std::string error;
    if (!silk::parseAppOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), silk::appUsage());
        return 2;
    }
    Autoplay::instance().setLevelsToPlay(options.levels);
    silk::GameHooks hooks;
    hooks.firstScene = "Splash";
    // The launch values were set before main, when no recording listened to the clock; nothing has
    // changed them since, so they are set again through the clock seam (the first launch date is a
    // wall-clock reading a replay must get back).
    hooks.setup = [](silk::App&) { SaveData::ResetGlobals(); };
    hooks.bootState = [](silk::App& app) { return prepareBootState(app.world(), app.options().scene); };
    hooks.autoplay = [](silk::App& app) { return Autoplay::instance().step(app.world(), app.autoplay().commands()); };
    // The state hash's game part: the globals as a save would write them, and the save file as it is.
    hooks.stateBytes = [] {
        std::string bytes = nrbf::writeSaveData(SaveData::FromGlobals());
        silk::FileRead file = silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes);
        bytes += file.ok() ? file.bytes : "-";
        return bytes;
    };
    silk::App app(options, hooks);
    return app.run();
}

// The game. See README.md for the options.
#include <cstdio>

#include "engine/app/app.h"
#ifdef __ANDROID__
// SDL's activity runs the game through SDL_main, which this header makes of main.
#include <SDL2/SDL_main.h>
#endif
#include "game/core/autoplay.h"
#include "game/core/boot_state.h"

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
    hooks.bootState = [](silk::App& app) { return prepareBootState(app.world(), app.options().scene); };
    hooks.autoplay = [](silk::App& app) { return Autoplay::instance().step(app.world(), app.autoplay().commands()); };
    silk::App app(options, hooks);
    return app.run();
}

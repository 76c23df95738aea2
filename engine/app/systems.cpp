#include "engine/app/systems.h"

#include <string>

#include "engine/anim/animators.h"
#include "engine/app/desktop_overlay.h"
#include "engine/app/platform_services.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"

namespace silk {

void installSystems(World& world, PlatformServices* platform) {
    if (!world.systems().empty()) {
        std::string present;
        for (const WorldSystem* s : world.systems()) present += (present.empty() ? "" : ", ") + systemName(*s);
        log::error("installSystems: this world already has systems (", present,
                   "); they run before the list, out of the frame order it gives");
    }
    if (platform) world.addSystem(platform);
    // Also names the layers, which scene files refer to: before any scene loads.
    PhysicsSystem::install(world);
    world.own(std::make_unique<Input>(world));
    world.own(std::make_unique<ui::UiSystem>(world));
    // The overlay shows the stand-in's advertisements; a real Android side draws its own.
    if (platform && platform->usesDesktop()) world.own(std::make_unique<DesktopOverlay>(world, platform->desktop()));
    world.own(std::make_unique<Tweens>(world));
    world.own(std::make_unique<Animators>(world));
    // On the null device until the app has a window and hands it one that plays; it keeps its own
    // clock, which stands still while the app is away.
    world.own(std::make_unique<AudioSystem>(world));
    // A null renderer until the app opens a window and hands it a GL one.
    RenderSystem::install(world, nullptr);
}

}  // namespace silk

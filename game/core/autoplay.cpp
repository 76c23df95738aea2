/*
 * Drivers are registered into one shared list, and each step then finds the one that fits the
 * active scene and lets it queue script lines through command. A step first stores the world and
 * the command queue, which secondsInScene and command rely on, then drops the held driver if
 * another scene load is active, and picks again while none is held. A failure stays in failed_, so
 * later steps return Failed at once until reset.
 */
#include "game/core/autoplay.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

// Built on first use, so registrars in other .cpp files can call it whatever order their static
// objects are constructed in.
Autoplay& Autoplay::instance() {
    static Autoplay player;
    return player;
}

bool Autoplay::addDriver(const silk::TypeInfo& type, const std::string& typeName, Driver driver) {
    // Types are told apart by the address of their TypeInfo; typeName only serves the messages.
    for (const Entry& e : drivers_)
        if (e.type == &type) {
            silk::log::error("autoplay: a second driver for scenes with ", typeName, " is refused; there is one already");
            return false;
        }
    drivers_.push_back({&type, typeName, std::move(driver)});
    return true;
}

AutoplayRegistrar::AutoplayRegistrar(const silk::TypeInfo& type, const char* typeName, Autoplay::Driver driver) {
    if (Autoplay::instance().addDriver(type, typeName, std::move(driver))) return;
    // A program built with two drivers for one kind of scene is a mistake to fix before it runs at all.
    std::fprintf(stderr, "autoplay: two drivers are registered for scenes with %s\n", typeName);
    std::abort();
}

long Autoplay::peakRssKb() {
    // VmHWM: the high-water mark of the resident set.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// Unscaled time, so a paused or slowed game still counts towards kStuckSeconds.
double Autoplay::secondsInScene() const { return world_ ? world_->clock().unscaledTime - sceneSince_ : 0; }

void Autoplay::command(const std::string& line) {
    std::string error;
    if (!commands_) return fail("a command outside a step: " + line);
    if (!commands_->push(line, error)) fail(error);
}

// This also puts levelsToPlay_ back to 1, so call setLevelsToPlay after it.
void Autoplay::reset() {
    world_ = nullptr;
    commands_ = nullptr;
    load_ = 0;
    driver_ = -1;
    sceneSince_ = 0;
    failed_ = false;
    levelsToPlay_ = 1;
    sceneMemories_.clear();
    runMemories_.clear();
}

void Autoplay::fail(const std::string& why) {
    silk::log::error("autoplay: ", why);
    failed_ = true;
}

int Autoplay::pick(const silk::World& world, const silk::Scene& scene) {
    int found = -1;
    // Goes on through the drivers after a match, so a scene with two marker types is an error
    // rather than a choice made by registration order. Components that belong to another scene do
    // not count.
    for (size_t i = 0; i < drivers_.size(); ++i) {
        const Entry& e = drivers_[i];
        bool here = false;
        for (const silk::Component* c : world.index(*e.type))
            if (c->gameObject().scene() == &scene) {
                here = true;
                break;
            }
        if (!here) continue;
        if (found >= 0) {
            fail("scene " + scene.name() + " has both " + drivers_[found].typeName + " and " + e.typeName +
                 "; which driver plays it is unclear");
            return -1;
        }
        found = static_cast<int>(i);
    }
    return found;
}

silk::AutoplayStep Autoplay::step(silk::World& world, silk::ScriptRunner& commands) {
    using silk::AutoplayStep;
    world_ = &world;
    commands_ = &commands;
    if (failed_) return AutoplayStep::Failed;
    const silk::Scene* active = world.activeScene();
    std::string name = active ? active->name() : std::string();
    // No active scene counts as serial 0, so losing the scene also drops the driver and restarts
    // the clock.
    if (const uint64_t load = active ? active->loadSerial() : 0; load != load_) {
        load_ = load;
        sceneSince_ = world.clock().unscaledTime;
        driver_ = -1;
        silk::log::info("autoplay: in scene ", name.empty() ? "(none)" : name);
    }
    // Picked again while there is none: what marks the scene's kind may come a little after the scene.
    if (driver_ < 0 && active) {
        driver_ = pick(world, *active);
        if (failed_) return AutoplayStep::Failed;
        if (driver_ >= 0) silk::log::info("autoplay: ", name, " is played as a scene with ", drivers_[driver_].typeName);
    }
    if (driver_ < 0) {
        // Loading screens and boot scenes move on by themselves; give them time.
        if (secondsInScene() > kStuckSeconds) {
            fail("stuck in scene " + name + " for " + std::to_string(static_cast<int>(kStuckSeconds)) +
                 " s with no driver for it");
            return AutoplayStep::Failed;
        }
        command("wait 0.25");
        return failed_ ? AutoplayStep::Failed : AutoplayStep::Continue;
    }
    Verdict v = drivers_[driver_].driver(world, *this);
    // A driver may return Continue after a command it queued was refused; failed_ catches that in
    // the same step.
    if (failed_ || v == Verdict::Failed) {
        failed_ = true;
        return AutoplayStep::Failed;
    }
    if (v == Verdict::Done) {
        silk::log::info("autoplay: done in scene ", name);
        return AutoplayStep::Done;
    }
    return AutoplayStep::Continue;
}

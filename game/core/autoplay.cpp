#include "game/core/autoplay.h"

#include "engine/core/log.h"

Autoplay& Autoplay::instance() {
    static Autoplay player;
    return player;
}

void Autoplay::addScene(const std::string& scene, Driver driver) { instance().drivers_[scene] = std::move(driver); }

double Autoplay::secondsInScene(const silk::App& app) const {
    return const_cast<silk::App&>(app).world().clock().unscaledTime - sceneSince_;
}

void Autoplay::command(silk::App& app, const std::string& line) {
    std::string error;
    if (!app.script().push(line, error)) {
        silk::log::error("autoplay: ", error);
        failed_ = true;
    }
}

void Autoplay::fail(const std::string& why) {
    silk::log::error("autoplay: ", why);
    failed_ = true;
}

silk::AutoplayStep Autoplay::step(silk::App& app) {
    using silk::AutoplayStep;
    if (failed_) return AutoplayStep::Failed;
    silk::World& world = app.world();
    silk::Scene* active = world.activeScene();
    std::string name = active ? active->name() : std::string();
    if (name != scene_) {
        scene_ = name;
        sceneSince_ = world.clock().unscaledTime;
        silk::log::info("autoplay: in scene ", name.empty() ? "(none)" : name);
    }
    auto it = drivers_.find(name);
    if (it == drivers_.end()) {
        // Loading screens and boot scenes move on by themselves; give them time.
        if (secondsInScene(app) > kStuckSeconds) {
            silk::log::error("autoplay: stuck in scene ", name, " for ", kStuckSeconds, " s");
            failed_ = true;
            return AutoplayStep::Failed;
        }
        command(app, "wait 0.25");
        return failed_ ? AutoplayStep::Failed : AutoplayStep::Continue;
    }
    Verdict v = it->second(app, *this);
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

#include "engine/app/platform_services.h"

#include "engine/core/log.h"

namespace silk {

namespace {

GameObject* findNamed(const GameObject& g, const std::string& name) {
    for (const auto& c : g.children()) {
        if (c->name() == name) return c.get();
        if (GameObject* deeper = findNamed(*c, name)) return deeper;
    }
    return nullptr;
}

// Messages are rare (an advertisement closed, a login answered), so a search of the loaded scenes,
// roots first, is fine here.
GameObject* findByName(World& world, const std::string& name) {
    for (const auto& s : world.scenes())
        for (const auto& r : s->roots())
            if (r->name() == name) return r.get();
    for (const auto& s : world.scenes())
        for (const auto& r : s->roots())
            if (GameObject* g = findNamed(*r, name)) return g;
    return nullptr;
}

}  // namespace

bool deliverAndroidMessage(World& world, const AndroidMessage& m) {
    GameObject* target = findByName(world, m.object);
    if (!target) {
        log::warning("Android message ", m.operation, " for \"", m.object, "\": no such object");
        return false;
    }
    bool taken = false;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        const OpInfo* op = c->type().findOp(m.operation);
        if (!op) continue;
        if (op->arg == ArgKind::String) op->call(*c, Arg(m.argument));
        else if (op->arg == ArgKind::None) op->call(*c, {});
        else continue;
        taken = true;
    }
    if (!taken) log::warning("Android message ", m.operation, " for \"", m.object, "\": no component takes it");
    return taken;
}

PlatformServices::PlatformServices(World& world, const std::string& dataFolder, bool logEvents)
    : world_(world), analytics_(dataFolder) {
    analytics_.setStdout(logEvents);
    analytics::setSdk(&analytics_);
    analytics::setAttribution(&analytics_);
    setAndroid(&desktop_);
    desktop_.onQuit([this] { world_.requestQuit(); });
}

PlatformServices::~PlatformServices() {
    world_.removeSystem(this);
    if (&android() == &desktop_) setAndroid(nullptr);
    analytics::setSdk(nullptr);
    analytics::setAttribution(nullptr);
}

void PlatformServices::frameStart() {
    desktop_.update(world_.clock().unscaledDeltaTime);
    desktop_.deliver([this](const AndroidMessage& m) { deliverAndroidMessage(world_, m); });
}

bool PlatformServices::apply(const std::string& keyValue, std::string& error) {
    size_t eq = keyValue.find('=');
    error = desktop_.set(keyValue.substr(0, eq), eq == std::string::npos ? "" : keyValue.substr(eq + 1));
    return error.empty();
}

void PlatformServices::addScriptCommands(ScriptRunner& runner) {
    runner.addCommand("android", [this](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 2) return e = "expects KEY VALUE", false;
        std::string key = a[0], value = a[1];
        r.queueCall([this, key, value](std::string& err) {
            err = desktop_.set(key, value);
            if (!err.empty()) err = "android: " + err;
            return err.empty();
        });
        return true;
    });
}

}  // namespace silk

#include "engine/app/platform_services.h"

#include "engine/core/log.h"

#ifdef __ANDROID__
#include <SDL2/SDL.h>

#include "engine/platform/jni_bridge.h"
#endif

namespace silk {

namespace {

// Searches below g, not g itself, depth first: a child's whole subtree comes before its next
// sibling. Null when nothing matches.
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
    // References are gathered first because an operation may add or remove components, which would
    // disturb a loop over the live list. A receiver gone by its turn reads as null and is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        const OpInfo* op = c->type().findOp(m.operation);
        if (!op) continue;
        // An operation that wants another kind of argument is passed over and does not count as
        // taken.
        if (op->arg == ArgKind::String) op->call(*c, Arg(m.argument));
        else if (op->arg == ArgKind::None) op->call(*c, {});
        else continue;
        taken = true;
    }
    if (!taken) log::warning("Android message ", m.operation, " for \"", m.object, "\": no component takes it");
    return taken;
}

std::unique_ptr<AndroidBridge> platformAndroid() {
#ifdef __ANDROID__
    // SDL keeps the activity and attaches the main thread to the VM; the references it and JNI hand
    // out here are local ones of this thread. The game talks to the activity's Java half of the
    // bridge (com.silkstrike.bridge.GameSide, android/), which the activity's gameSide() returns.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    jobject side = nullptr;
    if (env && activity) {
        jclass cls = env->GetObjectClass(activity);
        jmethodID get = env->GetMethodID(cls, "gameSide", "()Lcom/silkstrike/bridge/GameSide;");
        if (get) side = env->CallObjectMethod(activity, get);
        // A failed lookup leaves a Java exception pending, as does a gameSide() that throws. It
        // has to be cleared before further JNI calls, and the result is then treated as no Java
        // side.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            side = nullptr;
        }
        env->DeleteLocalRef(cls);
    }
    std::unique_ptr<JniBridge> bridge = side ? JniBridge::attach(env, side) : nullptr;
    if (side) env->DeleteLocalRef(side);
    if (env && activity) env->DeleteLocalRef(activity);
    if (!bridge) log::error("android: the activity's gameSide() cannot be reached over JNI; the desktop stand-in answers");
    return bridge;
#else
    return nullptr;
#endif
}

PlatformServices::PlatformServices(World& world, const std::string& dataFolder, bool logEvents,
                                   std::unique_ptr<AndroidBridge> android)
    : world_(world), analytics_(dataFolder) {
    analytics_.setStdout(logEvents);
    analytics::setSdk(&analytics_);
    analytics::setAttribution(&analytics_);
    desktop_.onQuit([this] { world_.requestQuit(); });
    useAndroid(std::move(android));
}

PlatformServices::~PlatformServices() {
    world_.removeSystem(this);
    // The process-wide side is reset only while it is still this object's bridge; one that
    // somebody else has since put in place stays.
    if (&silk::android() == &bridge()) setAndroid(nullptr);
    analytics::setSdk(nullptr);
    analytics::setAttribution(nullptr);
}

void PlatformServices::useAndroid(std::unique_ptr<AndroidBridge> android) {
    if (std::size_t left = bridge().pending())
        log::warning("android: another Android side takes over; ", left, " message(s) not delivered");
    // The process-wide side moves first, so no call reaches a bridge that is going.
    setAndroid(android ? android.get() : &desktop_);
    other_ = std::move(android);
}

void PlatformServices::frameStart() {
    if (!other_) desktop_.update(world_.clock().unscaledDeltaTime);
    bridge().deliver([this](const AndroidMessage& m) { deliverAndroidMessage(world_, m); });
}

std::string PlatformServices::setDesktop(std::string_view key, std::string_view value) {
    if (other_) return "the Android side here is not the desktop stand-in; it takes no settings";
    std::string refused = desktop_.set(key, value);
    if (refused.empty() && onDesktopSet) onDesktopSet(key, value);
    return refused;
}

bool PlatformServices::apply(const std::string& keyValue, std::string& error) {
    // Splits at the first '=': "a=b=c" gives key "a" and value "b=c". Without one, the whole text
    // is the key and the value is empty.
    size_t eq = keyValue.find('=');
    error = setDesktop(keyValue.substr(0, eq), eq == std::string::npos ? "" : keyValue.substr(eq + 1));
    return error.empty();
}

void PlatformServices::addScriptCommands(ScriptRunner& runner) {
    runner.addCommand("android", [this](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 2) return e = "expects KEY VALUE", false;
        std::string key = a[0], value = a[1];
        // The argument count is checked when the command is parsed, but the setting is made only
        // when the queued call runs. The lambda therefore holds copies of key and value, and this
        // object must still exist then.
        r.queueCall([this, key, value](std::string& err) {
            err = setDesktop(key, value);
            if (!err.empty()) err = "android: " + err;
            return err.empty();
        });
        return true;
    });
}

}  // namespace silk

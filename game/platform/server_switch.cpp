#include "game/platform/server_switch.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "game/core/save/first_copy.h"

SILK_COMPONENT(ServerSwitch);

silk::Ref<ServerSwitch> ServerSwitch::Instance;

void ServerSwitch::describe(silk::Describe<ServerSwitch>& d) {
    d.field("url", &ServerSwitch::url);
    d.field("RNManager", &ServerSwitch::RNManager);
}

void ServerSwitch::onCreate() {
    // A later copy is deactivated as it goes: it never fetches.
    keepFirstCopy(*this, Instance);
}

void ServerSwitch::onDestroy() {
    releaseFirstCopy(*this, Instance);
}

void ServerSwitch::onStart() {
    std::string address = silk::Settings::instance().getString(kUrlSetting, url);
    startSequence(fetch(address), "fetch");
}

bool ServerSwitch::wantsRealName(const std::string& body, nlohmann::json& parsed) {
    std::string error;
    std::optional<nlohmann::json> doc = silk::http::parseJson(body, &error);
    if (!doc) {
        silk::log::error("ServerSwitch: the remote configuration is not JSON: ", error);
        return false;
    }
    parsed = *doc;
    if (!parsed.is_object() || !parsed.contains("RealName")) {
        silk::log::error("ServerSwitch: the remote configuration has no \"RealName\"");
        return false;
    }
    const nlohmann::json& v = parsed["RealName"];
    // The text form of the member is "1": the string "1", or the number 1 however it is written (1,
    // 1.0, 1e0). Integers read as doubles exactly up to 2^53, and none beyond reads as 1.
    if (v.is_string()) return v.get<std::string>() == "1";
    if (v.is_number()) return v.get<double>() == 1.0;
    return false;
}

silk::Sequence ServerSwitch::fetch(std::string address) {
    if (address.empty()) {
        // The shipped scene leaves the address empty until there is a server: a gap in the set-up, not a
        // failure of the run.
        silk::log::warning("ServerSwitch: no remote configuration address is set; the real-name check stays off");
        co_return;
    }
    auto request = std::make_shared<silk::http::Pending>(address, std::chrono::milliseconds(kTimeoutMs));
    auto finished = [request] { return request->done(); };
    co_await silk::Until(finished);
    const silk::http::Response& response = request->response();
    if (!response.ok()) {
        silk::log::error("ServerSwitch: ", response.error);
        co_return;
    }
    if (wantsRealName(response.body, ServerConfig)) {
        if (silk::GameObject* rn = RNManager.get()) rn->setActive(true);
        else silk::log::error("ServerSwitch: the real-name check is asked for but RNManager is not set");
    }
}

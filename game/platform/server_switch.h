#pragma once
// The remote switch: one GET of a small JSON document at start; "RealName" = "1" (or 1, 1.0) turns the
// real-name check on for this run. Lives for the whole run, so the real-name panel and its delayed
// quit panel, placed under it, outlive scene changes.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/describe.h"

class ServerSwitch : public silk::Component {
public:
    static silk::Ref<ServerSwitch> Instance;

    std::string url;
    silk::Ref<silk::GameObject> RNManager;
    nlohmann::json ServerConfig;

    // A setting of this name, when present, replaces `url` (testers point the game at another server).
    static constexpr const char* kUrlSetting = "ServerSwitchUrl";
    static constexpr int kTimeoutMs = 5000;

    static void describe(silk::Describe<ServerSwitch>& d);
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Reads a configuration body: true when it asks for the real-name check. Errors go to the log.
    static bool wantsRealName(const std::string& body, nlohmann::json& parsed);

private:
    silk::Sequence fetch(std::string address);
};

#pragma once
// Starts install-attribution sessions: an SDK instance for the application's key on creation, and a
// session each time the application comes back to the foreground, the start of the run included.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/platform/analytics.h"

SILK_ENUM(silk::analytics::Store, "unspecified", "googleplay", "amazon", "other");

class AttributionTracker : public silk::Component {
public:
    silk::analytics::Store AttributionStoreType = silk::analytics::Store::Unspecified;
    // The application's attribution key, set in the scene. Never written to the log.
    std::string APIKey;
    std::shared_ptr<silk::analytics::Attribution> mInstance;

    static void describe(silk::Describe<AttributionTracker>& d);

    void onCreate() override;
    void onStart() override;
    void onPause(bool paused) override;

    void Connect();
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string_view v);
};

#pragma once
// The one way the game reports to the analytics SDK: custom events and level progress. One copy lives
// for the whole run (Instance); a copy in a later scene removes itself. The identifiers are in
// analytics_catalogue.h.

#include <string_view>

#include "engine/core/describe.h"
#include "game/platform/attribution_tracker.h"

class VemroAnalysis : public silk::Component {
public:
    // Null until the first copy is created, and again once it is destroyed.
    static silk::Ref<VemroAnalysis> Instance;

    // Found on creation on this object or below it.
    silk::Ref<AttributionTracker> mAttributionTracker;

    static void describe(silk::Describe<VemroAnalysis>& d);

    void onCreate() override;
    void onDestroy() override;

    // Sends eventName.
    void LogEvent(std::string_view eventName);
    // Sends eventName + ":" + v; v carries its own prefix ("skin_name:Red").
    void LogEvent(std::string_view eventName, std::string_view v);
    // Level progress for the level number, sent as a plain decimal number.
    void LogLevelStart(int level);
    void LogLevelComplete(int level);
    void LogLevelFail(int level);

    // Sends through the run's copy. Without one (a scene played on its own) the event is dropped with
    // a warning that names the sender and the event.
    static void Send(std::string_view sender, std::string_view eventName);
    static void Send(std::string_view sender, std::string_view eventName, std::string_view v);
};

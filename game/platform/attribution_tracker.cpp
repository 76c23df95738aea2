/*
 * Wraps one attribution SDK instance, obtained in onCreate and used by the calls after it.
 * Sessions open through Connect, from onStart at first and from onPause on each return. If the SDK
 * gives no instance, one error is logged and later calls do nothing.
 */
#include "game/platform/attribution_tracker.h"

#include "engine/core/log.h"

SILK_COMPONENT(AttributionTracker);

void AttributionTracker::describe(silk::Describe<AttributionTracker>& d) {
    d.field("AttributionStoreType", &AttributionTracker::AttributionStoreType);
    d.field("APIKey", &AttributionTracker::APIKey);
    d.op("Connect", &AttributionTracker::Connect);
}

void AttributionTracker::onCreate() {
    if (APIKey.empty()) silk::log::warning("AttributionTracker: no APIKey set on ", gameObject().path());
    // An empty key is only warned about above; the SDK is still asked and decides by its answer.
    mInstance = silk::analytics::attribution().instance(APIKey);
    if (!mInstance) {
        silk::log::error("AttributionTracker: the attribution SDK gave no instance; no sessions this run");
        return;
    }
    mInstance->setStore(AttributionStoreType);
}

// The engine reports no resume when the run begins, so the first frame stands in for it.
void AttributionTracker::onStart() { Connect(); }

void AttributionTracker::onPause(bool paused) {
    if (!paused) Connect();
}

void AttributionTracker::Connect() {
    if (mInstance) mInstance->connect();
}

// Without an instance the event is dropped, not kept for later.
void AttributionTracker::LogEvent(std::string_view eventName) {
    if (mInstance) mInstance->event(eventName);
}

void AttributionTracker::LogEvent(std::string_view eventName, std::string_view v) {
    if (mInstance) mInstance->event(eventName, v);
}

/*
 * Passes game events and level progress on to the analytics SDK. The first copy created becomes
 * Instance and initialises the SDK; the Send functions go through Instance, so code without a
 * reference to the component can report events. Level reports use identifiers from
 * AnalyticsCatalogue.
 */
#include "game/platform/vemro_analysis.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "game/core/save/first_copy.h"
#include "game/platform/analytics_catalogue.h"

SILK_COMPONENT(VemroAnalysis);

silk::Ref<VemroAnalysis> VemroAnalysis::Instance;

void VemroAnalysis::describe(silk::Describe<VemroAnalysis>& d) {
    d.field("mAttributionTracker", &VemroAnalysis::mAttributionTracker);
}

void VemroAnalysis::onCreate() {
    // A later copy is deactivated as it goes, so its attribution tracker never starts a second session.
    if (!keepFirstCopy(*this, Instance)) return;
    mAttributionTracker = gameObject().getComponentInChildren<AttributionTracker>(true);
    if (!mAttributionTracker) silk::log::warning("VemroAnalysis: no AttributionTracker on ", gameObject().path());
    // Reached only by the copy that was kept, and also when no tracker was found: that case is
    // logged but does not stop event reporting.
    silk::analytics::sdk().init();
}

void VemroAnalysis::onDestroy() {
    releaseFirstCopy(*this, Instance);
}

void VemroAnalysis::LogEvent(std::string_view eventName) { silk::analytics::sdk().event(eventName); }

// Name and value travel as one identifier joined by a colon: "shop" with "open" is sent as
// "shop:open".
void VemroAnalysis::LogEvent(std::string_view eventName, std::string_view v) {
    std::string identifier(eventName);
    identifier += ':';
    identifier += v;
    silk::analytics::sdk().event(identifier);
}

// Without a live Instance the event is dropped, not queued; the warning names the sender so the
// lost event can be traced.
void VemroAnalysis::Send(std::string_view sender, std::string_view eventName) {
    if (VemroAnalysis* analysis = Instance.get()) analysis->LogEvent(eventName);
    else silk::log::warning(sender, ": no VemroAnalysis; \"", eventName, "\" not sent");
}

void VemroAnalysis::Send(std::string_view sender, std::string_view eventName, std::string_view v) {
    if (VemroAnalysis* analysis = Instance.get()) analysis->LogEvent(eventName, v);
    else silk::log::warning(sender, ": no VemroAnalysis; \"", eventName, ":", v, "\" not sent");
}

void VemroAnalysis::LogLevelStart(int level) {
    silk::analytics::sdk().progress(silk::analytics::Progress::Start, AnalyticsCatalogue::levelId(level));
}

void VemroAnalysis::LogLevelComplete(int level) {
    silk::analytics::sdk().progress(silk::analytics::Progress::Complete, AnalyticsCatalogue::levelId(level));
}

void VemroAnalysis::LogLevelFail(int level) {
    silk::analytics::sdk().progress(silk::analytics::Progress::Fail, AnalyticsCatalogue::levelId(level));
}

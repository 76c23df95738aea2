/*
 * Reads the system clock with its time zone offset and passes the reading through the feed, if one
 * is set, before the game gets it.
 */
#include "engine/core/wall_clock.h"

#include <atomic>
#include <ctime>

namespace silk::wall_clock {

namespace {
std::atomic<Feed*> gFeed{nullptr};
}

Reading machine() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Reading r;
    r.unixNanos = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    std::tm local{};
    std::time_t seconds = now.tv_sec;
    r.utcOffsetSeconds = localtime_r(&seconds, &local) ? static_cast<std::int32_t>(local.tm_gmtoff) : 0;
    return r;
}

void setFeed(Feed* feed) { gFeed.store(feed); }

Reading now() {
    Reading r = machine();
    // Loaded once, so the null test and the call see the same feed.
    if (Feed* f = gFeed.load()) return f->read(r);
    return r;
}

}  // namespace silk::wall_clock

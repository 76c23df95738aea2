#pragma once
// The one way the game reads the calendar clock (first launch dates, day counts, analytics times, the
// date an identity number is checked against). Everything else runs on frame time; these readings are
// the only ones that differ between two runs of the same input, so a recording keeps each one and a
// replay hands the same ones back, in the order they were taken.

#include <cstdint>

namespace silk::wall_clock {

struct Reading {
    std::int64_t unixNanos = 0;       // since 1970-01-01 00:00 UTC
    std::int32_t utcOffsetSeconds = 0;  // the local time zone's offset at that moment
    bool operator==(const Reading&) const = default;
};

// What the machine's clock says now.
Reading machine();

// Something between the machine's clock and the game: a recorder notes each reading, a replay gives
// back recorded ones. Called from whichever thread reads the clock.
class Feed {
public:
    virtual ~Feed() = default;
    virtual Reading read(const Reading& machine) = 0;
};

// Null puts the machine's clock back. The feed set must outlive its use.
void setFeed(Feed* feed);

// Every wall-clock reading the game takes.
Reading now();

}  // namespace silk::wall_clock

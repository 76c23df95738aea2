// Work done ahead on a worker reports when its result is used: lines held on the worker's thread reach
// the log only when written, and nobody else's lines are held.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"

namespace silk {
namespace {

TEST(LogHold, LinesHeldOnAWorkerReachTheLogOnlyWhenWritten) {
    log::setEcho(false);
    log::Capture capture;
    std::vector<log::Entry> held;
    std::thread worker([&] {
        log::Hold hold;
        log::error("from the worker");
        log::warning("and again");
        held = hold.take();
    });
    log::info("meanwhile on the main thread");
    worker.join();
    EXPECT_TRUE(capture.contains("meanwhile on the main thread"));
    EXPECT_FALSE(capture.contains("from the worker"));
    ASSERT_EQ(held.size(), 2u);

    log::write(held);
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_EQ(capture.entries()[1].level, log::Level::Error);
    EXPECT_EQ(capture.entries()[1].text, "from the worker");
    EXPECT_EQ(capture.entries()[2].level, log::Level::Warning);

    // Once the hold is gone its thread writes as any other.
    std::thread later([] { log::info("after the hold"); });
    later.join();
    EXPECT_TRUE(capture.contains("after the hold"));
    log::setEcho(true);
}

}  // namespace
}  // namespace silk

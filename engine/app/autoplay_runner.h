#pragma once
// The built-in player's side of the frame loop: a command timeline of its own beside the script's, so a
// script's wait does not hold the player back, nor the player's the script. Both press through the
// same input sequencer as a finger in a test.

#include <functional>

#include "engine/app/script_runner.h"

namespace silk {

enum class AutoplayStep { Continue, Done, Failed };

class AutoplayRunner {
public:
    // Looks at the world and queues commands on `commands()`; Done or Failed ends its part of the run.
    using Player = std::function<AutoplayStep()>;

    explicit AutoplayRunner(World& world) : commands_(world, "autoplay") {}

    ScriptRunner& commands() { return commands_; }
    void start(Player player);
    bool running() const { return player_ && step_ == AutoplayStep::Continue; }
    bool failed() const { return step_ == AutoplayStep::Failed; }

    // Before each frame: runs what the player queued, and asks it for more once that is done.
    void beforeFrame();

private:
    ScriptRunner commands_;
    Player player_;
    AutoplayStep step_ = AutoplayStep::Done;
};

}  // namespace silk

#pragma once
// Records what enters a run from outside, a line a thing, stamped with its frame (engine/app/
// replay_file.h): fingers and keys as the input phase applies them (a window's, a script's and the
// built-in player's alike, since they all press through input), pauses and quits, window sizes and
// frame times that differ from the step, the desktop Android side's settings and every answer the
// Android side gives, every wall-clock reading, the network's answers (on the frame the game first saw
// each), and the frame each background load finished building.
// The lines go to the flight recorder always and to the --record file when there is one.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app/flight_recorder.h"
#include "engine/app/replay_file.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/http.h"

namespace silk {

// This build's identity: the GNU build id the linker put in the program, as hex ("unknown" without).
std::string buildId();

class Recorder final : public Input::Tap, public wall_clock::Feed, public AndroidListener, public http::Feed {
public:
    // Starts hearing everything at once; `header` says what the run starts from.
    Recorder(World& world, const replay::Header& header, const std::string& flightFolder);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The recording being made, if any (the script commands that change the game directly note it).
    static Recorder* active();

    // --record: everything goes to this file too; false with the reason.
    bool openFile(const std::string& path, std::string& error);
    FlightRecorder& flight() { return *flight_; }

    // The frame loop begins: what comes from outside from now on comes before the next frame.
    void loopStarts() { looping_ = true; }
    // Before each frame, with its frame time.
    void beforeFrame(float dt);
    // A state hash after a frame.
    void hash(std::uint64_t frame, const std::string& hex);
    // The run is over: the end line, and the file closed.
    void finish(std::uint64_t frames, const std::string& hex);

    // Something from outside that changed the game directly (not through input), stamped here.
    void note(replay::Entry entry);

    void applying(const std::vector<Input::Event>& events, std::string_view text) override;
    wall_clock::Reading read(const wall_clock::Reading& machine) override;
    void delivered(const AndroidMessage& message) override;
    void answered(std::string_view method, bool value) override;
    bool useNetwork(std::uint64_t) override { return true; }
    const http::Response* seen(std::uint64_t request, const http::Response* network) override;

private:
    std::uint64_t outsideFrame() const;
    void emit(std::uint64_t frame);  // scratch_ as one line
    static void onError(std::string_view text);

    World& world_;
    std::unique_ptr<FlightRecorder> flight_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string header_, scratch_;
    std::mutex mutex_;
    float step_ = 0;
    int width_ = 0, height_ = 0;
    bool looping_ = false;
    std::vector<std::uint64_t> answeredRequests_;
    Connection pausing_, quitting_;
};

}  // namespace silk

#pragma once
// Plays a replay file (engine/app/replay_file.h) back: the recorded fingers and keys at the input
// phase of their frame, the pauses, sizes, frame times and desktop Android settings before theirs, the
// wall-clock readings in the order the game asks, the network's answers and background loads on the
// frames they came in (the network is not asked).
// The Android side: a recording made against the desktop stand-in plays against it again (it answers
// the same to the same calls; what it says is checked against what was recorded), one made against
// another side (a phone) gets the recorded answers back.
//
// Nothing else plays: no script, no built-in player, no monkey; the input comes from the file. The
// recorded state hashes are compared as the frames come; the end says whether the run reached the
// recorded state, and the exit code tells it (kMatch, kBuildDiffers, kStateDiffers, kInputRanOut).

#include <memory>
#include <string>
#include <vector>

#include "engine/app/platform_services.h"
#include "engine/app/replay_file.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/http.h"

namespace silk {

class Replayer final : public InputSource, public wall_clock::Feed, public AndroidListener, public http::Feed {
public:
    static constexpr int kMatch = 0, kBuildDiffers = 3, kStateDiffers = 4, kInputRanOut = 5;

    // Reads the file; null with the reason.
    static std::unique_ptr<Replayer> load(const std::string& path, std::string& error);
    ~Replayer() override;

    const replay::Header& header() const { return file_.header; }
    // The run's starting files into `folder` (which must hold none of its own); false with the reason.
    bool prepareFolder(const std::string& folder, std::string& error) const;

    // Takes over the world's input, clock, loads and Android side (renderer: may be null).
    void attach(World& world, PlatformServices& platform);
    // What came before the first scene (frame 0).
    void atStart() { applyOutside(0); }
    // Frames left to play.
    bool framesLeft() const;
    // Before the next frame: what came before it; then its frame time.
    float beforeFrame();
    // After the frame: whether a recorded hash for it is waiting to be compared.
    bool wantsHash() const;
    void compareHash(const std::string& hex);
    // The end of the run; the exit code, said in the log.
    int finish(const std::string& hex);

    void poll(Input& input) override;
    wall_clock::Reading read(const wall_clock::Reading& machine) override;
    void delivered(const AndroidMessage& message) override;
    void answered(std::string_view method, bool value) override;
    bool useNetwork(std::uint64_t) override { return false; }
    const http::Response* seen(std::uint64_t request, const http::Response* network) override;

private:
    class RecordedAndroid;
    explicit Replayer(replay::File file);
    void applyOutside(std::uint64_t frame);
    void ranOut(const std::string& what);
    void parted(const std::string& what);
    std::uint64_t frame() const;

    replay::File file_;
    std::uint64_t lastFrame_ = 0;
    World* world_ = nullptr;
    PlatformServices* platform_ = nullptr;
    RecordedAndroid* recorded_ = nullptr;  // owned by the platform services
    // Cursors into the entries, one per kind of thing played.
    struct Answer {
        std::uint64_t request, frame;
        http::Response response;
    };
    std::vector<Answer> http_;
    std::vector<const replay::Entry*> outside_, input_, clock_, messages_, answers_, loads_, hashes_;
    std::size_t outsideAt_ = 0, inputAt_ = 0, clockAt_ = 0, messagesAt_ = 0, answersAt_ = 0, hashesAt_ = 0;
    float step_ = 0;
    bool buildDiffers_ = false, ranOut_ = false, parted_ = false;
    std::uint64_t partedAt_ = 0;
    wall_clock::Reading lastClock_{};
};

}  // namespace silk

/*
 * Plays a parsed recording back into a game in place of the outside world. The constructor deals
 * the entries into one list per purpose, and attach hooks the object in as input source, clock
 * feed, network feed, Android listener and gate for background loads. From then on beforeFrame
 * applies what precedes a frame, and the hooks answer the game from the lists, most of them
 * through a cursor that moves forward only. Mismatches are gathered in ranOut_ and parted_, and
 * finish turns them into the result of the run.
 */
#include "engine/app/replayer.h"

#include <filesystem>

#include "engine/app/recorder.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "engine/ui/input_field.h"

namespace silk {

// The Android side of a recording made against a phone: the recorded answers, in their order.
class Replayer::RecordedAndroid final : public AndroidBridge {
public:
    explicit RecordedAndroid(Replayer& owner) : owner_(owner) {}

protected:
    // Calls without a result have nothing to replay, so they end here.
    void invoke(std::string_view, const JavaArgs&) override {}
    bool invokeBool(std::string_view method, const JavaArgs&) override {
        if (owner_.answersAt_ >= owner_.answers_.size()) {
            owner_.ranOut("an answer to " + std::string(method));
            return false;
        }
        const replay::Entry& e = *owner_.answers_[owner_.answersAt_++];
        // A wrong method name is reported, yet the answer is used up and returned all the same, so
        // the run goes on with the next one in line.
        if (e.a != method) owner_.parted("the game called " + std::string(method) + " where the recording has " + e.a);
        return e.number != 0;
    }

private:
    // The platform is handed the bridge in attach, so the Replayer has to outlive the calls made
    // through it.
    Replayer& owner_;
};

std::unique_ptr<Replayer> Replayer::load(const std::string& path, std::string& error) {
    FileRead read = readFile(path, 1u << 30);
    if (!read.ok()) {
        error = "cannot read " + path + (read.status == ReadStatus::Missing ? " (no such file)" : " (" + read.error + ")");
        return nullptr;
    }
    replay::File file;
    if (!replay::parse(read.bytes, file, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return std::unique_ptr<Replayer>(new Replayer(std::move(file)));
}

// The lists hold pointers into file_.entries, so that vector must not change once they are built.
Replayer::Replayer(replay::File file) : file_(std::move(file)) {
    using K = replay::Kind;
    for (const replay::Entry& e : file_.entries) {
        lastFrame_ = std::max(lastFrame_, e.frame);
        switch (e.kind) {
            case K::Input: input_.push_back(&e); break;
            case K::Pause:
            case K::Quit:
            case K::Size:
            case K::Step:
            case K::AndroidSet:
            case K::ClearField: outside_.push_back(&e); break;
            case K::Message: messages_.push_back(&e); break;
            case K::Answer: answers_.push_back(&e); break;
            case K::Clock: clock_.push_back(&e); break;
            case K::Load: loads_.push_back(&e); break;
            case K::Hash: hashes_.push_back(&e); break;
            // Answers are copied out with their request number, because seen() looks them up by
            // request and not in order.
            case K::Http:
                http_.push_back({static_cast<std::uint64_t>(e.number), e.frame, {static_cast<int>(e.number2), e.text, e.b}});
                break;
        }
    }
    // The end line outranks the last event: with events up to frame 41 and "end 2400", the replay
    // runs to 2400.
    if (file_.ended) lastFrame_ = file_.endFrame;
    step_ = file_.header.step;
}

Replayer::~Replayer() {
    // The world still holds callbacks and a source pointing at this object, so the Replayer must
    // be destroyed before it. Without attach there is no world to clean up.
    if (world_) {
        if (Input* in = Input::find(*world_)) in->removeSource(this);
        world_->buildGate = nullptr;
        world_->buildFinished = nullptr;
    }
    wall_clock::setFeed(nullptr);
    setAndroidListener(nullptr);
    http::setFeed(nullptr);
}

bool Replayer::prepareFolder(const std::string& folder, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return error = "cannot make " + folder + ": " + ec.message(), false;
    for (const replay::StartFile& f : file_.header.files) {
        // Only plain names pass: "../x", "a/b" and ".x" are refused, so the file lands directly in
        // `folder`.
        if (f.name.find('/') != std::string::npos || f.name.empty() || f.name[0] == '.')
            return error = "the recording names a start file \"" + f.name + "\", which is no file of a data folder", false;
        const std::string path = folder + "/" + f.name;
        // Checked before the test for `present`, because a file the recording says was absent
        // would change the start of the run too.
        if (fileExists(path)) return error = path + " is there already; a replay starts from the recording's own", false;
        if (!f.present) continue;
        FileResult written = writeFileAtomic(path, f.bytes);
        if (!written) return error = written.error, false;
    }
    return true;
}

// Before attach there is no world, and the frame counts as 0.
std::uint64_t Replayer::frame() const { return world_ ? world_->clock().frameCount : 0; }

void Replayer::attach(World& world, PlatformServices& platform) {
    world_ = &world;
    platform_ = &platform;
    const replay::Header& h = file_.header;
    // Only a warning at this point; finish reports the other build if nothing worse happened.
    if (h.build != buildId()) {
        buildDiffers_ = true;
        log::warning("replay: recorded by build ", h.build, ", this is build ", buildId(),
                     "; the run may take another course");
    }
    if (h.from > 1)
        log::warning("replay: the recording holds the input from frame ", h.from,
                     " on only (the flight recorder's last minute); the state before it is not in the file");
    Random::shared().setSeed(h.seed);
    Input& in = Input::of(world);
    in.setScreenSize(h.screenWidth, h.screenHeight);
    if (RenderSystem* rs = RenderSystem::find(world)) rs->renderer().setTargetSize(h.screenWidth, h.screenHeight);
    in.addSource(this);
    http::setFeed(this);
    wall_clock::setFeed(this);
    setAndroidListener(this);
    // With the desktop side the platform's own bridge keeps running, and delivered() and
    // answered() compare it with the recording. Otherwise the recorded answers replace it.
    if (h.android != "desktop") {
        auto bridge = std::make_unique<RecordedAndroid>(*this);
        // Taken before the move gives the bridge away. A non-null recorded_ also tells the other
        // methods that the Android side is played back and not compared.
        recorded_ = bridge.get();
        platform.useAndroid(std::move(bridge));
    }
    // A load finishes building on the frame the recording did, however fast this machine is.
    world.setSceneLoadPacing(SceneLoadPacing{});
    // The first unused entry with the scene's name decides. If a scene was loaded at frames 10 and
    // 50, the first load waits for 10; buildFinished then clears that entry, and the next load
    // waits for 50.
    world.buildGate = [this](const SceneLoad& load) {
        for (const replay::Entry*& e : loads_)
            if (e && e->a == load.sceneName()) return frame() >= e->frame;
        return false;  // the recording never saw it finish
    };
    world.buildFinished = [this](const SceneLoad& load) {
        for (const replay::Entry*& e : loads_)
            if (e && e->a == load.sceneName()) {
                e = nullptr;
                return;
            }
    };
}

bool Replayer::framesLeft() const { return frame() < lastFrame_; }

void Replayer::applyOutside(std::uint64_t f) {
    using K = replay::Kind;
    // "Up to f" and not "equal to f", so that entries stamped 0 or with a frame already past are
    // applied and do not block the list.
    while (outsideAt_ < outside_.size() && outside_[outsideAt_]->frame <= f) {
        const replay::Entry& e = *outside_[outsideAt_++];
        switch (e.kind) {
            case K::Pause: world_->pause(e.number != 0); break;
            case K::Quit: world_->quit(); break;
            case K::Size: {
                const int w = static_cast<int>(e.number), h = static_cast<int>(e.number2);
                Input::of(*world_).setScreenSize(w, h);
                if (RenderSystem* rs = RenderSystem::find(*world_)) rs->renderer().setTargetSize(w, h);
                break;
            }
            // Stays in force until the next step entry.
            case K::Step: step_ = e.seconds; break;
            case K::AndroidSet: {
                std::string error;
                // A refused setting is logged but does not count as a parting.
                if (!platform_->apply(e.a + "=" + e.b, error))
                    log::warning("replay: frame ", e.frame, ": the Android side takes no ", e.a, " ", e.b, ": ", error);
                break;
            }
            case K::ClearField: {
                GameObject* g = world_->findByPath(e.a);
                ui::InputField* field = g ? g->getComponent<ui::InputField>() : nullptr;
                if (field) field->setText("");
                else parted("no input field \"" + e.a + "\" to empty at frame " + std::to_string(e.frame));
                break;
            }
            // The constructor puts no other kinds into this list.
            default: break;
        }
    }
}

float Replayer::beforeFrame() {
    // The world's count is still that of the previous frame, while these entries carry the frame
    // they come before: at count 9, those for frame 10 are due.
    applyOutside(frame() + 1);
    // A message recorded against a phone comes in at the start of its frame.
    if (recorded_) {
        while (messagesAt_ < messages_.size() && messages_[messagesAt_]->frame <= frame() + 1) {
            const replay::Entry& e = *messages_[messagesAt_++];
            recorded_->post({e.a, e.b, e.text});
        }
    }
    // Returned after applyOutside, so a step entry already sets the length of its own frame.
    return step_;
}

void Replayer::poll(Input& input) {
    // No + 1 here, unlike in beforeFrame: input entries carry the number of the frame during which
    // they were applied.
    const std::uint64_t f = frame();
    while (inputAt_ < input_.size() && input_[inputAt_]->frame <= f) {
        const replay::Entry& e = *input_[inputAt_++];
        input.queueRecorded(e.event, e.text);
    }
}

// Readings are handed out purely in order; their frames are not compared. Once the list is used up
// the last reading is repeated, so the game's clock stands still instead of jumping to the
// machine's time.
wall_clock::Reading Replayer::read(const wall_clock::Reading&) {
    if (clockAt_ >= clock_.size()) {
        ranOut("a wall-clock reading");
        return lastClock_;
    }
    const replay::Entry& e = *clock_[clockAt_++];
    lastClock_ = {e.number, static_cast<std::int32_t>(e.number2)};
    return lastClock_;
}

void Replayer::delivered(const AndroidMessage& m) {
    // In this mode beforeFrame posted the message from the same list; going on would move the
    // cursor a second time.
    if (recorded_) return;  // they are the recorded ones
    if (messagesAt_ >= messages_.size()) return ranOut("an Android message (" + m.operation + ")");
    const replay::Entry& e = *messages_[messagesAt_++];
    // The frame has to agree too: the right message a frame late is a parting.
    if (e.a != m.object || e.b != m.operation || e.text != m.argument || e.frame != frame())
        parted("the Android side said " + m.object + "." + m.operation + " at frame " + std::to_string(frame()) +
               ", the recording " + e.a + "." + e.b + " at frame " + std::to_string(e.frame));
}

void Replayer::answered(std::string_view method, bool value) {
    if (recorded_) return;
    if (answersAt_ >= answers_.size()) return ranOut("an answer to " + std::string(method));
    const replay::Entry& e = *answers_[answersAt_++];
    if (e.a != method || (e.number != 0) != value)
        parted("the Android side answered " + std::string(method) + " " + (value ? "true" : "false") + ", the recording " +
               e.a + " " + (e.number ? "true" : "false"));
}

const http::Response* Replayer::seen(std::uint64_t request, const http::Response*) {
    // Until the recorded frame the request looks unanswered, even if the network has replied. The
    // pointer returned leads into http_, which is not changed after construction.
    for (const Answer& a : http_)
        if (a.request == request) return frame() >= a.frame ? &a.response : nullptr;
    return nullptr;  // the recording never saw it answered
}

// Lets the caller find out whether a hash is due. Entries leave the list in compareHash alone, so
// it has to be called whenever this is true; an entry left in front would hide those behind it.
bool Replayer::wantsHash() const {
    return hashesAt_ < hashes_.size() && hashes_[hashesAt_]->frame == frame();
}

void Replayer::compareHash(const std::string& hex) {
    while (hashesAt_ < hashes_.size() && hashes_[hashesAt_]->frame <= frame()) {
        const replay::Entry& e = *hashes_[hashesAt_++];
        // Entries for earlier frames are dropped without comparison. After the first parting
        // further differences are not reported, as they may merely follow from it.
        if (e.frame == frame() && e.a != hex && !parted_)
            parted("the state hash at frame " + std::to_string(e.frame) + " is " + hex + ", recorded " + e.a);
    }
}

void Replayer::ranOut(const std::string& what) {
    // Only the first shortage is logged; the flag stays set for finish.
    if (ranOut_) return;
    ranOut_ = true;
    log::error("replay: the input ran out at frame ", frame(), ": the run asked for ", what,
               " that the recording does not have");
}

void Replayer::parted(const std::string& what) {
    if (parted_) return;
    parted_ = true;
    // Keeps the first frame of parting, which finish names in its messages.
    partedAt_ = frame();
    log::error("replay: the run parts from its recording at frame ", frame(), ": ", what);
}

// The order of the tests matters. Without an end line there is no recorded end frame or hash to
// compare with, so that case comes first; a run that stopped early or lacks its first input is
// settled before the hashes are compared.
int Replayer::finish(const std::string& hex) {
    const std::uint64_t f = frame();
    if (!file_.ended) {
        ranOut_ = true;
        log::error("replay: the recording ends at frame ", f, " without its end line (a flight recording written while ",
                   "the run went on, or a run cut short); played up to there, its input ran out");
    } else if (f < file_.endFrame) {
        log::error("replay: stopped at frame ", f, " of ", file_.endFrame);
        ranOut_ = true;
    } else if (file_.header.from > 1) {
        ranOut_ = true;
        log::error("replay: ", f, " frames played, of which the input before frame ", file_.header.from,
                   " is not in the recording; the state is not expected to match (", hex, ", recorded ", file_.endHash, ")");
    } else if (hex != file_.endHash) {
        // partedAt_ is left alone, so the message names a first frame only if an earlier check
        // found one.
        parted_ = true;
        log::error("replay: the state at the end (frame ", f, ") is ", hex, ", recorded ", file_.endHash,
                   partedAt_ ? "; the first frame it parted at is " + std::to_string(partedAt_) : std::string());
    } else if (parted_) {
        log::error("replay: the state at the end (frame ", f, ", hash ", hex, ") is the recorded one again, but the run parted from ",
                   "its recording at frame ", partedAt_, " on the way");
    } else {
        log::info("replay: matches the recording at the end, frame ", f, " (hash ", hex, ")");
    }
    // Missing input outranks a differing state, and both outrank another build, so kBuildDiffers
    // means that the replay otherwise matched.
    if (ranOut_) return kInputRanOut;
    if (parted_) return kStateDiffers;
    if (buildDiffers_) {
        log::error("replay: the recording comes from another build (", file_.header.build, ")");
        return kBuildDiffers;
    }
    return kMatch;
}

}  // namespace silk

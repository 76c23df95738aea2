/*
 * Turns what reaches the game from outside, such as input, clock readings, Android messages and
 * HTTP responses, into replay lines. The constructor hooks into the sources and the destructor
 * unhooks them. A hook builds an entry, formats it into the shared scratch_ under mutex_ and calls
 * emit(), which feeds both the optional file and the flight recorder. beforeFrame() has to run
 * ahead of the frame it describes, and finish() closes the file with its end line.
 */
#include "engine/app/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <link.h>

#include "engine/core/log.h"

namespace silk {

namespace {

std::atomic<Recorder*> gActive{nullptr};

// Called by dl_iterate_phdr for a loaded object; returning 1 stops the walk after the first.
// Appends the build id in hex, high half first (0xa7 gives "a7"), or leaves the string empty when
// no such note exists.
int readBuildId(struct dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and contents are each padded to 4 bytes, so a name of 5 takes 8. The step to
            // the next note rounds the same way.
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char* digits = "0123456789abcdef";
                for (unsigned k = 0; k < note->n_descsz; ++k) {
                    auto b = static_cast<unsigned char>(desc[k]);
                    id += digits[b >> 4];
                    id += digits[b & 15];
                }
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // the program itself comes first; a library's id is not ours
}

}  // namespace

std::string buildId() {
    static const std::string id = [] {
        std::string s;
        dl_iterate_phdr(readBuildId, &s);
        return s.empty() ? std::string("unknown") : s;
    }();
    return id;
}

Recorder::Recorder(World& world, const replay::Header& header, const std::string& flightFolder) : world_(world) {
    step_ = header.step;
    width_ = header.screenWidth;
    height_ = header.screenHeight;
    std::string& text = header_;
    replay::appendHeader(text, header);
    // The flight recorder's header has its own "from", filled in when it writes.
    const size_t from = text.find("\nfrom ");
    const size_t after = text.find('\n', from + 1);
    // Cuts out the space and the number: "\nfrom 1\n" leaves a first part ending in "from" and a
    // second starting at the newline, and the flight recorder puts its own " N" between. The
    // header must contain such a line.
    flight_ = std::make_unique<FlightRecorder>(flightFolder, text.substr(0, from + 5), text.substr(after));
    scratch_.reserve(64 * 1024);
    Input::of(world_).setTap(this);
    wall_clock::setFeed(this);
    setAndroidListener(this);
    http::setFeed(this);
    pausing_ = world_.pausing.addListener([this](bool paused) {
        replay::Entry e;
        // No frame is set here; note() replaces frame 0 with outsideFrame().
        e.kind = replay::Kind::Pause;
        e.number = paused;
        note(std::move(e));
    });
    quitting_ = world_.quitting.addListener([this] {
        replay::Entry e;
        e.kind = replay::Kind::Quit;
        note(std::move(e));
    });
    world_.buildFinished = [this](const SceneLoad& load) {
        replay::Entry e;
        e.frame = world_.clock().frameCount;
        e.kind = replay::Kind::Load;
        e.a = load.sceneName();
        std::lock_guard lock(mutex_);
        scratch_.clear();
        replay::appendEntry(scratch_, e);
        emit(e.frame);
    };
    // onError() reaches flight_ through this pointer, so both are in place before the listener is
    // set; the destructor takes the listener away first.
    gActive.store(this);
    flight_->installSignalHandlers();
    log::setErrorListener(&Recorder::onError);
}

Recorder::~Recorder() {
    log::setErrorListener(nullptr);
    gActive.store(nullptr);
    flight_->removeSignalHandlers();
    world_.buildFinished = nullptr;
    if (Input* in = Input::find(world_)) in->setTap(nullptr);
    wall_clock::setFeed(nullptr);
    setAndroidListener(nullptr);
    http::setFeed(nullptr);
    // finish() leaves file_ null, so this closes a recording that was not finished and has no end
    // line.
    if (file_) std::fclose(file_);
}

Recorder* Recorder::active() { return gActive.load(); }

void Recorder::onError(std::string_view) {
    // This path locks the flight recorder's own mutex, not mutex_, which lets finish() log an
    // error while it holds mutex_.
    if (Recorder* r = active()) r->flight().writeForError();
}

bool Recorder::openFile(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) return error = "cannot write " + path + ": " + std::strerror(errno), false;
    path_ = path;
    // The file starts with the header; lines emitted before this call went to the flight recorder
    // only.
    std::fwrite(header_.data(), 1, header_.size(), file_);
    return true;
}

// What happens between frames belongs to the coming one: after frame 41 it is stamped 42. Before
// the loop runs it is 0.
std::uint64_t Recorder::outsideFrame() const { return looping_ ? world_.clock().frameCount + 1 : 0; }

// The caller holds mutex_ and has filled scratch_ with whole lines of this one frame.
void Recorder::emit(std::uint64_t frame) {
    if (file_) std::fwrite(scratch_.data(), 1, scratch_.size(), file_);
    flight_->add(frame, scratch_);
}

void Recorder::beforeFrame(float dt) {
    const std::uint64_t frame = world_.clock().frameCount + 1;
    flight_->frameStarts(frame, world_.clock().unscaledTime);
    std::lock_guard lock(mutex_);
    const Input& in = Input::of(world_);
    // Size and step are written only when they differ from the last known values, which start as
    // those in the header. They are stamped with the frame about to run.
    if (in.screenWidth() != width_ || in.screenHeight() != height_) {
        width_ = in.screenWidth();
        height_ = in.screenHeight();
        replay::Entry e;
        e.frame = frame;
        e.kind = replay::Kind::Size;
        e.number = width_;
        e.number2 = height_;
        scratch_.clear();
        replay::appendEntry(scratch_, e);
        emit(frame);
    }
    if (dt != step_) {
        step_ = dt;
        replay::Entry e;
        e.frame = frame;
        e.kind = replay::Kind::Step;
        e.seconds = dt;
        scratch_.clear();
        replay::appendEntry(scratch_, e);
        emit(frame);
    }
}

void Recorder::hash(std::uint64_t frame, const std::string& hex) {
    replay::Entry e;
    e.frame = frame;
    e.kind = replay::Kind::Hash;
    e.a = hex;
    std::lock_guard lock(mutex_);
    scratch_.clear();
    replay::appendEntry(scratch_, e);
    emit(frame);
}

void Recorder::finish(std::uint64_t frames, const std::string& hex) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    scratch_.clear();
    replay::appendEnd(scratch_, frames, hex);
    std::fwrite(scratch_.data(), 1, scratch_.size(), file_);
    // The error flag must be read before fclose, after which the stream is gone. fclose flushes
    // and can fail itself, and it stands first in the condition below so that it runs in either
    // case.
    const bool failed = std::ferror(file_) != 0;
    if (std::fclose(file_) != 0 || failed) log::error("--record: writing ", path_, " failed: ", std::strerror(errno));
    else log::info("recorded ", frames, " frames to ", path_);
    file_ = nullptr;
}

void Recorder::note(replay::Entry entry) {
    if (entry.frame == 0) entry.frame = outsideFrame();
    std::lock_guard lock(mutex_);
    scratch_.clear();
    replay::appendEntry(scratch_, entry);
    emit(entry.frame);
}

void Recorder::applying(const std::vector<Input::Event>& events, std::string_view text) {
    const std::uint64_t frame = world_.clock().frameCount;
    std::lock_guard lock(mutex_);
    scratch_.clear();
    // The lines of one call go out as a single block, so they stay together in the ring.
    for (const Input::Event& e : events) replay::appendInput(scratch_, frame, e, text);
    emit(frame);
}

wall_clock::Reading Recorder::read(const wall_clock::Reading& machine) {
    replay::Entry e;
    e.frame = world_.clock().frameCount;
    e.kind = replay::Kind::Clock;
    e.number = machine.unixNanos;
    e.number2 = machine.utcOffsetSeconds;
    std::lock_guard lock(mutex_);
    scratch_.clear();
    replay::appendEntry(scratch_, e);
    emit(e.frame);
    // The reading goes back unchanged: recording does not alter what the game sees.
    return machine;
}

void Recorder::delivered(const AndroidMessage& m) {
    replay::Entry e;
    e.frame = world_.clock().frameCount;
    e.kind = replay::Kind::Message;
    e.a = m.object;
    e.b = m.operation;
    e.text = m.argument;
    std::lock_guard lock(mutex_);
    scratch_.clear();
    replay::appendEntry(scratch_, e);
    emit(e.frame);
}

void Recorder::answered(std::string_view method, bool value) {
    replay::Entry e;
    e.frame = world_.clock().frameCount;
    e.kind = replay::Kind::Answer;
    e.a = std::string(method);
    e.number = value;
    std::lock_guard lock(mutex_);
    scratch_.clear();
    replay::appendEntry(scratch_, e);
    emit(e.frame);
}

const http::Response* Recorder::seen(std::uint64_t request, const http::Response* network) {
    // Null means no response yet, and nothing is noted. The same request may be asked about
    // repeatedly, so its number is remembered: if request 7 first has a response in frame 12, that
    // frame gets the one entry and later calls just return the response.
    if (!network) return nullptr;
    std::lock_guard lock(mutex_);
    if (std::find(answeredRequests_.begin(), answeredRequests_.end(), request) != answeredRequests_.end()) return network;
    answeredRequests_.push_back(request);
    replay::Entry e;
    e.frame = world_.clock().frameCount;
    e.kind = replay::Kind::Http;
    e.number = static_cast<std::int64_t>(request);
    e.number2 = network->status;
    e.text = network->body;
    e.b = network->error;
    scratch_.clear();
    replay::appendEntry(scratch_, e);
    emit(e.frame);
    return network;
}

}  // namespace silk

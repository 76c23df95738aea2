/*
 * Hands each record to every living capture, which keeps its own copy. A capture is listed from
 * its constructor to its destructor, so deliver() does not reach a dead one, and clearing one
 * leaves the others' records alone.
 */
#include "engine/audio/capture.h"

#include <algorithm>

namespace silk::audio {

namespace {
// Audio is played from the main thread only, so the list needs no lock.
std::vector<Capture*>& open() {
    // Made on first use, so it exists before the first capture registers.
    static std::vector<Capture*> list;
    return list;
}
}  // namespace

Capture::Capture() { open().push_back(this); }

Capture::~Capture() { std::erase(open(), this); }

std::vector<std::string> Capture::names() const {
    std::vector<std::string> out;
    out.reserve(played_.size());
    for (const Played& p : played_) out.push_back(p.name);
    return out;
}

int Capture::count(std::string_view name) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.name == name; }));
}

const Played* Capture::first(std::string_view name) const {
    for (const Played& p : played_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Capture::listening() { return !open().empty(); }

void Capture::deliver(const Played& played) {
    for (Capture* c : open()) c->played_.push_back(played);
}

}  // namespace silk::audio

#pragma once
// Where steady frames allocate (bench-level --name-allocs): the call stack of every allocation the
// main thread makes inside a frame is kept, those of the frames that turn out to be counted are
// tallied by stack, and at the end the commonest stacks are printed with their functions and lines.
// Recording allocates nothing: fixed tables, and backtrace() warmed up before the first frame.

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace allocsites {

class Recorder {
public:
    static constexpr int kDepth = 16, kPerFrame = 64, kSites = 512;

    Recorder() : owner_(std::this_thread::get_id()) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder, which allocates, before anything is counted
    }

    void start() {
        pending_ = 0;
        on_ = true;
    }
    // The frame is over; its stacks are tallied when it was one of the counted frames.
    void stop(bool counted) {
        on_ = false;
        if (counted) tally();
        pending_ = 0;
    }
    void record() {
        if (!on_ || std::this_thread::get_id() != owner_) return;
        if (pending_ < kPerFrame) {
            Stack& s = frame_[pending_];
            s.depth = backtrace(s.at, kDepth);
        }
        ++pending_;
    }

    // The `top` commonest stacks, innermost frame first, from the caller of operator new on.
    void print(int top) const {
        std::vector<const Site*> order;
        long long total = 0;
        for (int i = 0; i < used_; ++i) {
            order.push_back(&sites_[i]);
            total += sites_[i].count;
        }
        std::sort(order.begin(), order.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
        std::printf("\nAllocations in counted frames by call stack: %lld in %d stacks", total, used_);
        if (unplaced_) std::printf(", and %lld more not placed (over %d in a frame, or the table full)", unplaced_, kPerFrame);
        std::printf("\n");
        for (int i = 0; i < top && i < int(order.size()); ++i) {
            const Site& site = *order[size_t(i)];
            std::printf("  %lld allocation%s:\n", site.count, site.count == 1 ? "" : "s");
            bool inside = true;  // the frames of the counter itself come first
            for (int f = 0; f < site.stack.depth; ++f) {
                std::string where = symbolise(site.stack.at[f]);
                if (inside && (where.find("heap::") != std::string::npos || where.find("allocsites::") != std::string::npos ||
                               where.find("operator new") != std::string::npos))
                    continue;
                inside = false;
                // Up to the world's frame: what called it is the same for all.
                if (where.rfind("silk::World::frame(", 0) == 0) break;
                // Keep the lines short: no argument lists.
                if (size_t args = where.find('('); args != std::string::npos) {
                    size_t at = where.rfind(" at ");
                    where = where.substr(0, args) + (at != std::string::npos && at > args ? where.substr(at) : "");
                }
                std::printf("    %s\n", where.c_str());
            }
        }
    }

private:
    struct Stack {
        void* at[kDepth];
        int depth = 0;
    };
    struct Site {
        Stack stack;
        long long count = 0;
    };

    static bool same(const Stack& a, const Stack& b) {
        return a.depth == b.depth && std::memcmp(a.at, b.at, sizeof(void*) * size_t(a.depth)) == 0;
    }

    void tally() {
        if (pending_ > kPerFrame) unplaced_ += pending_ - kPerFrame;
        for (int i = 0; i < std::min(pending_, kPerFrame); ++i) {
            int found = -1;
            for (int s = 0; s < used_ && found < 0; ++s)
                if (same(sites_[s].stack, frame_[i])) found = s;
            if (found < 0 && used_ < kSites) {
                found = used_++;
                sites_[found].stack = frame_[i];
            }
            if (found < 0) ++unplaced_;
            else ++sites_[found].count;
        }
    }

    // "function at file:line" by addr2line, else the bare address.
    static std::string symbolise(void* at) {
        Dl_info info{};
        char text[64];
        std::snprintf(text, sizeof text, "%p", at);
        if (!dladdr(at, &info) || !info.dli_fname) return text;
        // A return address: the call is the byte before it.
        const auto offset = uintptr_t(at) - uintptr_t(info.dli_fbase) - 1;
        char command[1024];
        std::snprintf(command, sizeof command, "addr2line -C -f -p -e '%s' 0x%lx 2>/dev/null", info.dli_fname,
                      static_cast<unsigned long>(offset));
        std::string out;
        if (FILE* pipe = popen(command, "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pipe)) out += line;
            pclose(pipe);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        if (out.empty() || out.rfind("??", 0) == 0) return std::string(text) + " in " + info.dli_fname;
        // Keep the path short: from the repository's top folders on.
        for (const char* top : {"/engine/", "/game/", "/bench/", "/tests/", "/include/"})
            if (size_t cut = out.find(top); cut != std::string::npos) {
                size_t at_ = out.rfind(" at ", cut);
                if (at_ != std::string::npos) out = out.substr(0, at_ + 4) + out.substr(cut + 1);
                break;
            }
        return out;
    }

    const std::thread::id owner_;
    Stack frame_[kPerFrame];
    int pending_ = 0;
    bool on_ = false;
    Site sites_[kSites];
    int used_ = 0;
    long long unplaced_ = 0;
};

inline Recorder* active = nullptr;
inline void watch() {
    if (active) active->record();
}

}  // namespace allocsites

#pragma once
// The renderer's cost on the real levels: the heaviest level of each kind (level_list.h) booted as
// `silkstrike --autoplay --scene NAME` boots it, but drawn by the GL backend on a hidden 540 × 960
// surface (SDL's offscreen driver; Mesa's llvmpipe here), each in a child process of its own. After a
// warm-up, each frame's render phase is timed up to the end of its GL work and its heap counted.

#include <string>

namespace render_levels {

// Plain data: it comes back from the child through a pipe.
struct Result {
    bool ran = false;
    char note[200] = "";  // why it did not run
    long frames = 0;      // measured frames
    double medianMs = 0;  // the middle frame
    double slowMs = 0;    // the frame nine in ten are faster than
    double medianCpuMs = 0;  // the middle frame by the processor time of all the process's threads
    int drawCalls = 0;    // of the middle frame by draw calls
    int triangles = 0;    // of the middle frame by triangles
    long steadyFrames = 0;  // measured frames that made or destroyed no object
    long allocFrames = 0;   // of those, frames whose render phase allocated
    long long allocs = 0;   // in the render phase of steady frames
    long long driverAllocs = 0;  // of the GL driver's own code in the same frames (a software driver compiling)
};

struct Settings {
    double warmup = 3;   // seconds of game time before frames are measured
    long frames = 120;   // frames measured
    int width = 540, height = 960;
};

// Runs in the calling process, which must not have a GL context yet; `dataDir` is its data folder.
// `type` is a component the level must hold once loaded (empty: any scene).
Result measure(const std::string& scene, const std::string& type, const Settings& settings, const std::string& dataDir);

}  // namespace render_levels

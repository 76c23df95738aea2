#pragma once
// Single frames that stall: the lobby while the next level loads behind it, and a frame of text that
// meets glyphs for the first time. Each runs in a child process of its own (bench_level.cpp), so the
// results are plain data. Frames are timed on the main thread's own clock (the processor time it was
// given), so other work on a shared machine does not pass for a stall; wall-clock figures come beside.

#include <string>

namespace hitches {

// The lobby as boot leaves it, headless but paced as in a window (frames 1/60 s apart on the wall
// clock too), loading `scene` in the background
// the way it loads the next level; after the level is ready it is held a while, then let in, and the
// run ends at the switch.
struct LoadResult {
    bool ran = false;
    char note[200] = "";
    long lobbyFrames = 0;       // lobby frames measured, the first one included
    long framesToReady = 0;     // lobby frames until the load reported 0.9
    double firstFrameMs = 0;    // the lobby's first frame (its own starts and first draw as well)
    double maxFrameMs = 0;      // the longest lobby frame, the first one included
    double maxLaterFrameMs = 0; // the longest lobby frame after the first
    long maxFrameIndex = 0;     // which lobby frame (from 1) was the longest
    double maxFrameWallMs = 0;  // the longest lobby frame by the wall clock
    double switchFrameMs = 0;   // the frame at whose end the level replaced the lobby
};
LoadResult measureLoad(const std::string& scene, const std::string& dataDir);

// A frame that draws 50 Chinese characters never drawn before, on the GL renderer off-screen when a
// context can be had, else on the null renderer.
struct GlyphResult {
    bool ran = false;
    char note[200] = "";
    char backend[16] = "";
    int trials = 0;
    double medianMs = 0;        // the headline: the middle trial
    double maxMs = 0;
    double medianWallMs = 0;    // the middle trial by the wall clock (the GL rasteriser's threads too)
    double repeatMs = 0;        // the same characters drawn again (all in the atlas): the base cost
    double uploadedKib = 0;     // atlas bytes sent to the backend in the middle new-glyph frame
};
GlyphResult measureNewGlyphs();

}  // namespace hitches

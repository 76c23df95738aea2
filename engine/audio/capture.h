#pragma once
// What the audio systems started, for tests: every voice and every music loop that reached a device
// (the null one included) while a Capture lives is recorded, in order. Plays that were dropped (muted,
// held by a pause or an advertisement) never reach a device and are not recorded. Captures nest.
//
//   silk::audio::Capture played;
//   ... run the level ...
//   EXPECT_EQ(played.count("web_shot"), 2);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace silk::audio {

struct Played {
    std::string name;   // the sound file's name ("web_shot")
    std::string path;   // its path ("sounds/web_shot.json")
    bool music = false;
    bool loop = false;
    float volume = 0;   // as the device was told, 0..1 (a music loop starts at 0 when it fades in)
    float pitch = 1;    // playback rate: 2^(semitones / 12)
    double time = 0;    // the world's game time
    uint64_t frame = 0; // the world's frame count
};

class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Played>& played() const { return played_; }
    // The names, in order.
    std::vector<std::string> names() const;
    int count(std::string_view name) const;
    // The first record of that name, or null.
    const Played* first(std::string_view name) const;
    void clear() { played_.clear(); }

    // The audio system reports here, and builds a record only while someone listens.
    static bool listening();
    static void deliver(const Played& played);

private:
    std::vector<Played> played_;
};

}  // namespace silk::audio

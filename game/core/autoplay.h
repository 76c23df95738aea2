#pragma once
// The built-in player of `--autoplay`. It acts only the way a person would: a driver per kind of scene
// looks at the world and queues script commands (taps on UI elements and the screen, waits), which
// run on the player's own timeline through the same input path as a real finger.
//
// A driver is registered once for a component type that marks its kind of scene: a level kind's
// configuration component, the lobby hero, a screen root, the consent panel. The player picks the
// driver whose type the active scene contains (an index lookup, no walk of the scene) and picks again
// when the scene changes, so a new level of a known kind needs no code here.
//
//   AUTOPLAY_DRIVER(CharacterLobby, playLobby);   // in a .cpp of the folder that knows the type

#include <functional>
#include <string>
#include <vector>

#include "engine/app/autoplay_runner.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"

class Autoplay {
public:
    enum class Verdict { Continue, Done, Failed };
    // Called whenever the player's commands are done while its scene is active. Queue commands through
    // `command`; return Done when the run has reached what the player set out to do, Failed (after
    // `fail`) when it cannot get on.
    using Driver = std::function<Verdict(silk::World& world, Autoplay& player)>;

    // The game's player, with the drivers registered at start-up.
    static Autoplay& instance();

    // One driver per component type; a second for the same type is refused with an error (the first
    // stays), since one of the two would silently never run.
    bool addDriver(const silk::TypeInfo& type, const std::string& typeName, Driver driver);

    // The app's autoplay hook: picks the active scene's driver and lets it queue on `commands`.
    silk::AutoplayStep step(silk::World& world, silk::ScriptRunner& commands);

    // For drivers, during a step: queues one script line (a bad line ends the run with an error).
    void command(const std::string& line);
    // Seconds the current scene has been active, for drivers that wait for something to appear.
    double secondsInScene() const;
    bool failed() const { return failed_; }
    // Ends the run with an error: the player could not do what the scene needs.
    void fail(const std::string& why);

    // How many levels the run is to win (--levels) before it is done; 1 unless set.
    void setLevelsToPlay(long levels) { levelsToPlay_ = levels < 1 ? 1 : levels; }
    long levelsToPlay() const { return levelsToPlay_; }
    // The process's peak resident memory in kB (0 where the system does not tell), for soak runs.
    static long peakRssKb();

    // A scene the player has no driver for is given this long before the run is called stuck.
    static constexpr double kStuckSeconds = 180;

private:
    struct Entry {
        const silk::TypeInfo* type;
        std::string typeName;
        Driver driver;
    };
    // The index of the driver for the scene's kind, or -1.
    int pick(const silk::World& world, const silk::Scene& scene);

    std::vector<Entry> drivers_;
    silk::World* world_ = nullptr;
    silk::ScriptRunner* commands_ = nullptr;
    const silk::Scene* scene_ = nullptr;
    std::string sceneName_;
    int driver_ = -1;
    double sceneSince_ = 0;
    bool failed_ = false;
    long levelsToPlay_ = 1;
};

// What a driver remembers of one visit of a scene: a fresh Memory each time a scene becomes active
// (a level retried from the start is a new visit too). One Memory type per use.
template <class Memory>
Memory& visitMemory(const silk::World& world, const Autoplay& player) {
    static double since = -1;
    static Memory memory;
    const double visitStart = world.clock().unscaledTime - player.secondsInScene();
    if (since < 0 || visitStart > since + 1e-6) {
        memory = Memory();
        since = visitStart;
    }
    return memory;
}

// Registers a driver from a .cpp at start-up; a duplicate stops the program right there.
struct AutoplayRegistrar {
    AutoplayRegistrar(const silk::TypeInfo& type, const char* typeName, Autoplay::Driver driver);
};
#define AUTOPLAY_CONCAT2(a, b) a##b
#define AUTOPLAY_CONCAT(a, b) AUTOPLAY_CONCAT2(a, b)
#define AUTOPLAY_DRIVER(Type, ...) \
    static const AutoplayRegistrar AUTOPLAY_CONCAT(autoplayDriver_, __LINE__)(silk::TypeInfo::of<Type>(), #Type, __VA_ARGS__)

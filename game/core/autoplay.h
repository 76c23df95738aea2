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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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

    // What a driver remembers of the scene it plays: a fresh Memory the first time it asks after another
    // scene load has become active (a level played again is a new load, even where its scene lands at
    // the address of the last one). One Memory type per use.
    template <class Memory> Memory& memory();
    // What the player keeps for the whole run, across scenes (what it found in its first lobby).
    template <class Memory> Memory& runMemory();
    // A new run of the program: forgets what it remembers, the scene it was in, a failure and the
    // levels to play; the drivers stay, as a start-up registers them again.
    void reset();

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

    // A memory of one type, and the scene load it belongs to (0: the whole run).
    struct Kept {
        uint64_t load = 0;
        std::shared_ptr<void> value;
    };
    // Each Memory type has the address of its own key.
    template <class Memory> static constexpr char kKey = 0;
    template <class Memory> Memory& kept(std::unordered_map<const void*, Kept>& memories, uint64_t load);

    std::vector<Entry> drivers_;
    silk::World* world_ = nullptr;
    silk::ScriptRunner* commands_ = nullptr;
    uint64_t load_ = 0;  // the active scene's load serial when the player last looked
    int driver_ = -1;
    double sceneSince_ = 0;
    bool failed_ = false;
    long levelsToPlay_ = 1;
    std::unordered_map<const void*, Kept> sceneMemories_, runMemories_;
};

template <class Memory>
Memory& Autoplay::kept(std::unordered_map<const void*, Kept>& memories, uint64_t load) {
    Kept& k = memories[&kKey<Memory>];
    if (!k.value || k.load != load) k = {load, std::make_shared<Memory>()};
    return *static_cast<Memory*>(k.value.get());
}

template <class Memory> Memory& Autoplay::memory() { return kept<Memory>(sceneMemories_, load_); }
template <class Memory> Memory& Autoplay::runMemory() { return kept<Memory>(runMemories_, 0); }

// Registers a driver from a .cpp at start-up; a duplicate stops the program right there.
struct AutoplayRegistrar {
    AutoplayRegistrar(const silk::TypeInfo& type, const char* typeName, Autoplay::Driver driver);
};
#define AUTOPLAY_CONCAT2(a, b) a##b
#define AUTOPLAY_CONCAT(a, b) AUTOPLAY_CONCAT2(a, b)
#define AUTOPLAY_DRIVER(Type, ...) \
    static const AutoplayRegistrar AUTOPLAY_CONCAT(autoplayDriver_, __LINE__)(silk::TypeInfo::of<Type>(), #Type, __VA_ARGS__)

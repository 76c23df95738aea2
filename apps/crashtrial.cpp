// crashtrial: kills a game that is saving at random moments and checks what a phone that ends the app
// without a word would leave behind.
//
//   crashtrial [--trials N] [--seed S] [--dir DIR] [--max-delay-ms M] [--savetool PATH] [--game PATH]
//
// Each trial starts a saver: a child process that boots as the game does (the data folder is claimed,
// which clears a killed run's temporary files, and SaveSystem::Load reads the save) and then saves
// through SaveSystem::Save over and over, with state that changes at every save (coins, the scene name's
// length, the arrays), telling the parent before and after each save. After a random delay the parent
// kills it with SIGKILL and checks that:
//   - the save file loads (and, with --savetool, `savetool check` says so too);
//   - it holds either the last save that finished or the one that was under way, whole: every member as
//     that save wrote it, nothing of the other;
//   - no damaged save was set aside, and at most one temporary file is left (the killed save's own,
//     which the next boot clears), so none pile up.
//
// With --game PATH the trials kill the game itself instead: `silkstrike --headless --autoplay` winning
// level after level in one data folder, killed at a random moment of each run (during boot, a scene
// load, a save, a settings write). After each kill: the save loads and its level number never goes
// back, no damaged save or settings file was set aside, the settings file parses, and at most one
// temporary file is left.
//
// Prints the tally; exit 0 when every trial held, 1 when one lost the save (the trial and the seed that
// reproduces it are printed), 2 on wrong usage.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_json.h"
#include "game/core/save/save_system.h"

namespace {

struct Options {
    long trials = 1000;
    std::uint64_t seed = 1;
    std::string dir;
    long maxDelayMs = 0;  // 0: 30 ms for the saver, 1500 ms for the game
    std::string savetool;
    std::string game;
};

// The state of save number n: every member derived from n, so a file mixing two saves shows.
SaveData stateOf(int n) {
    SaveData s = SaveData::FirstLaunch();
    s.moneyCount = n;
    s.lastSceneName = "Level" + std::string(static_cast<size_t>(n % 41), static_cast<char>('a' + n % 26));
    s.levelNumber = n / 3 + 1;
    s.gameFinishedCounter = n % 7;
    s.skinsProgress.assign(SaveData::kSkinSlots, 0.0f);
    for (int i = 0; i < SaveData::kSkinSlots; ++i) s.skinsProgress[i] = static_cast<float>((n + i) % 11) / 10.0f;
    // A length that changes too, so the file's size does.
    s.skinsRvProgress.assign(static_cast<size_t>(SaveData::kSkinSlots + n % 5), n);
    s.lastSkinNumber = n % SaveData::kSkinSlots;
    s.elementsForRvOpened.assign(SaveData::kWebElementSlots, false);
    for (int i = 0; i < SaveData::kWebElementSlots; ++i) s.elementsForRvOpened[i] = ((n >> i) & 1) != 0;
    s.enemiesDopSpeed = static_cast<float>(n) * 0.25f;
    s.keysForChestsCount = n % 3;
    s.firstLaunchDate = 0x8000000000000000ll + n;
    return s;
}

// Messages from the saver: what it is doing, as two ints.
enum Step : std::int32_t { Booted = 1, Begun = 2, Done = 3 };
struct Message {
    std::int32_t step;
    std::int32_t n;
};

[[noreturn]] void saver(const std::string& dir, int out) {
    silk::log::setEcho(false);
    silk::setDataFolder(dir);
    if (silk::claimDataFolder() != silk::FolderClaim::Ours) std::_Exit(4);
    SaveSystem::Load();
    auto tell = [out](Step step, int n) {
        Message m{step, n};
        if (::write(out, &m, sizeof m) != sizeof m) std::_Exit(3);
    };
    int n = SaveData::globalMoneyCount;
    tell(Booted, n);
    while (true) {
        ++n;
        SaveData::ToGlobals(stateOf(n));
        tell(Begun, n);
        SaveSystem::Save();
        tell(Done, n);
    }
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

bool savetoolAgrees(const std::string& savetool, const std::string& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO);
        ::execl(savetool.c_str(), savetool.c_str(), "check", file.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Tally {
    long trials = 0, midSave = 0, newSave = 0, oldSave = 0, beforeBoot = 0, temporariesLeft = 0, lost = 0;
};

// One trial; an empty string when the save held, else what went wrong.
std::string trial(const Options& o, std::mt19937_64& random, int& expected, Tally& tally) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(pipeEnds[0]);
        saver(o.dir, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const long delayUs = std::uniform_int_distribution<long>(0, o.maxDelayMs * 1000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    bool booted = false;
    int bootedWith = -1, begun = -1, done = -1;
    Message m{};
    while (::read(pipeEnds[0], &m, sizeof m) == sizeof m) {
        if (m.step == Booted) booted = true, bootedWith = m.n;
        if (m.step == Begun) begun = m.n;
        if (m.step == Done) done = m.n;
    }
    ::close(pipeEnds[0]);
    if (WIFEXITED(status)) return "the saver ended by itself with code " + std::to_string(WEXITSTATUS(status));

    // What the boot read must be what the last trial left.
    if (booted && bootedWith != expected)
        return "the boot read " + std::to_string(bootedWith) + ", the last trial left " + std::to_string(expected);
    if (!booted) ++tally.beforeBoot;

    int temporaries = 0;
    for (const std::string& name : filesIn(o.dir)) {
        if (silk::isAtomicWriteTemporary(name)) ++temporaries;
        if (name.find(".unreadable") != std::string::npos) return "a damaged save was set aside: " + name;
    }
    if (temporaries > 1) return std::to_string(temporaries) + " temporary files pile up in " + o.dir;
    tally.temporariesLeft += temporaries;

    const std::string file = o.dir + "/saves.kek";
    silk::FileRead bytes = silk::readFile(file, nrbf::kMaxSaveBytes);
    if (!bytes.ok()) return "the save cannot be read: " + bytes.error;
    nrbf::ReadResult read = nrbf::readSaveData(bytes.bytes);
    if (!read.ok()) return "the save does not load: " + read.error;
    if (!o.savetool.empty() && !savetoolAgrees(o.savetool, file)) return "savetool check refuses the save";

    const int held = read.record->moneyCount;
    const int old = done >= 0 ? done : expected;
    const bool underWay = begun > old;
    if (held != old && !(underWay && held == begun))
        return "the save holds save " + std::to_string(held) + "; expected " + std::to_string(old) +
               (underWay ? " or " + std::to_string(begun) : std::string());
    if (saveDataToJson(*read.record) != saveDataToJson(stateOf(held)))
        return "save " + std::to_string(held) + " is not whole:\n" + saveDataToJson(*read.record);
    if (underWay) ++tally.midSave;
    (held == old ? tally.oldSave : tally.newSave) += underWay ? 1 : 0;
    expected = held;
    return {};
}

// What a kill of the game may leave in its data folder: an empty string when it is fine.
std::string checkGameFolder(const Options& o, int& level, Tally& tally) {
    int temporaries = 0;
    for (const std::string& name : filesIn(o.dir)) {
        if (silk::isAtomicWriteTemporary(name)) ++temporaries;
        if (name.find(".unreadable") != std::string::npos || name.find(".damaged") != std::string::npos)
            return "a damaged file was set aside: " + name;
    }
    if (temporaries > 1) return std::to_string(temporaries) + " temporary files pile up in " + o.dir;
    tally.temporariesLeft += temporaries;

    const std::string file = o.dir + "/saves.kek";
    silk::FileRead bytes = silk::readFile(file, nrbf::kMaxSaveBytes);
    if (bytes.status == silk::ReadStatus::Missing && level == 0) {
        ++tally.beforeBoot;  // killed before the first boot wrote one
        return {};
    }
    if (!bytes.ok()) return "the save cannot be read: " + bytes.error;
    nrbf::ReadResult read = nrbf::readSaveData(bytes.bytes);
    if (!read.ok()) return "the save does not load: " + read.error;
    if (!o.savetool.empty() && !savetoolAgrees(o.savetool, file)) return "savetool check refuses the save";
    if (read.record->levelNumber < level)
        return "the save went back from level " + std::to_string(level) + " to " + std::to_string(read.record->levelNumber);
    if (read.record->levelNumber > level && level > 0) ++tally.newSave;
    level = read.record->levelNumber;

    silk::FileRead settings = silk::readFile(o.dir + "/settings.json", 1 << 20);
    if (settings.ok() && !nlohmann::json::accept(settings.bytes)) return "settings.json does not parse";
    return {};
}

std::string gameTrial(const Options& o, std::mt19937_64& random, int& level, Tally& tally) {
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO), ::dup2(devnull, STDERR_FILENO);
        ::execl(o.game.c_str(), o.game.c_str(), "--headless", "--autoplay", "--levels", "100000000", "--data-dir",
                o.dir.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    const long delayUs = std::uniform_int_distribution<long>(0, o.maxDelayMs * 1000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return "the game ended by itself with code " + std::to_string(WEXITSTATUS(status));
    return checkGameFolder(o, level, tally);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        char* end = nullptr;
        if (a == "--trials") o.trials = std::strtol(v, &end, 10);
        else if (a == "--seed") o.seed = std::strtoull(v, &end, 10);
        else if (a == "--max-delay-ms") o.maxDelayMs = std::strtol(v, &end, 10);
        else if (a == "--dir") o.dir = v;
        else if (a == "--savetool") o.savetool = v;
        else if (a == "--game") o.game = v;
        else return false;
        if (end && (*end || end == v)) return false;
    }
    if (o.maxDelayMs == 0) o.maxDelayMs = o.game.empty() ? 30 : 1500;
    return o.trials > 0 && o.maxDelayMs > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: crashtrial [--trials N] [--seed S] [--dir DIR] [--max-delay-ms M] [--savetool PATH] [--game PATH]\n");
        return 2;
    }
    if (o.dir.empty()) o.dir = (std::filesystem::temp_directory_path() / ("crashtrial-" + std::to_string(::getpid()))).string();
    std::error_code ec;
    std::filesystem::remove_all(o.dir, ec);
    std::filesystem::create_directories(o.dir, ec);
    if (ec) {
        std::fprintf(stderr, "crashtrial: cannot make %s: %s\n", o.dir.c_str(), ec.message().c_str());
        return 2;
    }

    if (!o.game.empty()) {
        std::mt19937_64 random(o.seed);
        Tally tally;
        int level = 0;
        for (long t = 1; t <= o.trials; ++t) {
            ++tally.trials;
            if (const std::string why = gameTrial(o, random, level, tally); !why.empty()) {
                ++tally.lost;
                std::printf("crashtrial: trial %ld of seed %llu lost the save: %s\n", t, static_cast<unsigned long long>(o.seed), why.c_str());
                break;
            }
        }
        std::printf("crashtrial: the game killed %ld times, %ld lost; the save moved on %ld times, up to level %d; "
                    "%ld kills before the first save; %ld temporary files left by kills, each cleared by the next boot\n",
                    tally.trials, tally.lost, tally.newSave, level, tally.beforeBoot, tally.temporariesLeft);
        std::printf("crash_trials: %ld\ncrash_trials_lost: %ld\n", tally.trials, tally.lost);
        if (tally.lost == 0) std::filesystem::remove_all(o.dir, ec);
        return tally.lost ? 1 : 0;
    }
    // Save 0 is there before the first trial, as a save from an earlier run would be.
    if (silk::FileResult first = silk::writeFileAtomic(o.dir + "/saves.kek", nrbf::writeSaveData(stateOf(0))); !first) {
        std::fprintf(stderr, "crashtrial: %s\n", first.error.c_str());
        return 2;
    }
    std::mt19937_64 random(o.seed);
    Tally tally;
    int expected = 0;
    for (long t = 1; t <= o.trials; ++t) {
        ++tally.trials;
        const std::string why = trial(o, random, expected, tally);
        if (!why.empty()) {
            ++tally.lost;
            std::printf("crashtrial: trial %ld of seed %llu lost the save: %s\n", t, static_cast<unsigned long long>(o.seed), why.c_str());
            break;
        }
    }
    std::printf("crashtrial: %ld trials, %ld lost; killed mid-save %ld times (left the old save %ld, the new %ld), "
                "before boot had read %ld times; %ld temporary files left by kills, each cleared by the next boot\n",
                tally.trials, tally.lost, tally.midSave, tally.oldSave, tally.newSave, tally.beforeBoot, tally.temporariesLeft);
    std::printf("crash_trials: %ld\ncrash_trials_lost: %ld\n", tally.trials, tally.lost);
    if (tally.lost == 0) std::filesystem::remove_all(o.dir, ec);
    return tally.lost ? 1 : 0;
}

#pragma once
// Runs a piece of a benchmark in a forked child with a data folder of its own, so it starts from a fresh
// game state (the save state is static) and its peak memory and GL context are its own; the child hands
// back a plain-data result through a pipe.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

template <size_t N> void copyText(char (&to)[N], const std::string& from) {
    std::snprintf(to, N, "%s", from.c_str());
}

// Runs `work` in a child process with a data folder of its own and reads its plain-data result back;
// a child that gives nothing back leaves its reason in `note`.
template <class R, class Work> inline R inChild(const std::string& label, bool keepData, Work work) {
    static_assert(std::is_trivially_copyable_v<R>);
    R result;
    char folder[] = "/tmp/bench-level-XXXXXX";
    int fds[2];
    if (!mkdtemp(folder) || pipe(fds) != 0) {
        copyText(result.note, std::string("cannot prepare a data folder: ") + std::strerror(errno));
        return result;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        R r = work(std::string(folder));
        ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == ssize_t(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    size_t got = 0;
    while (pid > 0 && got < sizeof result) {
        ssize_t n = read(fds[0], reinterpret_cast<char*>(&result) + got, sizeof result - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (pid < 0 || got != sizeof result) {
        result = R{};
        if (pid < 0) copyText(result.note, "cannot start a process for it");
        else if (WIFSIGNALED(status)) copyText(result.note, "crashed: " + std::string(strsignal(WTERMSIG(status))));
        else copyText(result.note, "the run gave no result");
    }
    if (keepData) std::printf("(%s: data folder kept in %s)\n", label.c_str(), folder);
    else std::filesystem::remove_all(folder);
    return result;
}


/*
 * Runs the host program once and returns its exit status and both output streams. Input and output
 * pass through files in the scratch folder instead of pipes, so the child cannot block on a full
 * pipe while the parent waits for it. The files have fixed names, so runs that overlap need
 * separate scratch folders.
 */
#include "host_run.h"

#include "dock_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

// The child gets the environment as it stands at the call, including the folders a living
// TempWorld has set.
extern char** environ;

namespace dock_test {

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

HostRun runHost(const std::vector<std::string>& arguments, std::string_view input,
                const std::filesystem::path& scratch) {
    const auto in = scratch / "host.in";
    const auto out = scratch / "host.out";
    const auto err = scratch / "host.err";
    writeFile(in, input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words{VELNARO_DOCK_HOST};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings in words, so that vector must be complete first: growing
    // it later could move them. The list ends with a null pointer, as argv requires.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, VELNARO_DOCK_HOST, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " VELNARO_DOCK_HOST);
    int wstatus = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR means wait again.
    while (waitpid(child, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("lost the host process");
    }
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, contents(out), contents(err)};
}

}  // namespace dock_test

#pragma once
// Runs the velnaro-dock host as a child process with the current environment.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dock_test {

struct HostRun {
    int status;  // the exit status; -1 when the host did not exit normally
    std::string out;
    std::string err;
};

// SCRATCH is a folder for the captured streams.
HostRun runHost(const std::vector<std::string>& arguments, std::string_view input,
                const std::filesystem::path& scratch);

}  // namespace dock_test

#pragma once
// Runs one of the Quick Look extension executables as a child process.

#include <filesystem>
#include <string>
#include <vector>

namespace quicklook_test {

struct ProgramRun {
    int status;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// ENVIRONMENT entries ("NAME=value") are added to the current environment. SCRATCH is a
// folder for the captured streams.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& scratch, const std::vector<std::string>& environment = {});

}  // namespace quicklook_test

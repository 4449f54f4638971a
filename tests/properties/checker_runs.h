#pragma once

// Runs of the checker on one file: in this process through its run function, or as the
// built kvrn_check in a child process under an address-space limit.

#include <cstdint>
#include <string>

namespace tessolk::test {

struct CheckerRun {
  int status = -1;  // exit status; -1 when the child ended by a signal
  std::string out;  // everything written to standard output
  std::uint64_t peak_rss_bytes = 0;  // child runs only
};

CheckerRun check_in_process(const std::string& path);

CheckerRun check_in_child(const std::string& path, std::uint64_t address_space_limit);

// {"ok":false,"code":"...","detail":"..."} and a line feed.
bool is_failure_line(const std::string& out);

}  // namespace tessolk::test

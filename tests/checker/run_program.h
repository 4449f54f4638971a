#pragma once

#include <string>
#include <vector>

namespace tessolk::test {

struct ProgramRun {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when the program ended by a signal
  int signal = 0;
};

enum class Stdout { Pipe, ClosedPipe, Closed };

// Runs `program` with exactly `argv` (argv[0] included, may be empty) and collects its
// standard output and error. With ClosedPipe its standard output is a pipe whose reading
// end is already closed; with Closed its standard output is not open at all.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& argv,
                       Stdout stdout_kind = Stdout::Pipe);

}  // namespace tessolk::test

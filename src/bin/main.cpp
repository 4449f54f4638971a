/*
 * Prepares the standard streams before they are used, then returns the checker's status.
 */
#include "bin/checker.h"
#include "bin/std_streams.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  tessolk::bin::prepare_std_streams();
  std::vector<std::string_view> args(argv, argv + argc);
  return tessolk::bin::run(args, stdout, stderr);
}

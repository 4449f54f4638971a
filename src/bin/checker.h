#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace tessolk::bin {

/// `kvrn_check FILE`: checks one display-list file and writes one JSON line to `out`.
/// Takes the raw process arguments, program name first, and returns the exit status:
/// 0 success line, 2 failure line, 64 usage (written to `err`). Faults of the program
/// (an argument that is not UTF-8, a failed second validation, a failed write to `out`)
/// end the process with status 101.
int run(std::span<const std::string_view> raw_args, std::FILE* out, std::FILE* err);

}  // namespace tessolk::bin

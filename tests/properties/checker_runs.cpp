/*
 * Runs the checker on one path by either of two routes and collects the result in a CheckerRun.
 * The in-process route hands bin::run memory streams in place of the standard ones; the child
 * route forks, limits the address space, executes the built program and reads its output through a
 * pipe. is_failure_line judges the text collected by either route.
 */
#include "checker_runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string_view>

#include "bin/checker.h"

namespace tessolk::test {
namespace {

// Closes the memory stream on every path so its buffer is complete and freed.
struct MemoryStream {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  ~MemoryStream() {
    if (file) std::fclose(file);
    std::free(buffer);
  }
  // Closes first because buffer and size are settled only by a flush or close. Clearing file keeps
  // the destructor from closing it again, while the buffer is still freed there. Call it at most
  // once.
  std::string take() {
    std::fclose(file);
    file = nullptr;
    return {buffer, size};
  }
};

}  // namespace

CheckerRun check_in_process(const std::string& path) {
  MemoryStream out;
  MemoryStream err;
  if (!out.file || !err.file) throw std::runtime_error("open_memstream failed");
  const std::array<std::string_view, 2> args{"kvrn_check", path};
  CheckerRun run;
  run.status = bin::run(args, out.file, err.file);
  run.out = out.take();
  return run;
}

CheckerRun check_in_child(const std::string& path, std::uint64_t address_space_limit) {
  std::array<int, 2> pipe_ends{};
  if (::pipe(pipe_ends.data()) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The limit is set before execl because resource limits carry over into the new program.
    const rlimit limit{address_space_limit, address_space_limit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0 || ::dup2(pipe_ends[1], STDOUT_FILENO) < 0) ::_exit(126);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::execl(KVRN_CHECK_PATH, "kvrn_check", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  CheckerRun run;
  std::array<char, 4096> chunk{};
  // Output is drained before waiting, since a child blocked on a full pipe would not exit. The
  // loop can see end of file because the parent closed its own write end above.
  ssize_t got = 0;
  while ((got = ::read(pipe_ends[0], chunk.data(), chunk.size())) > 0) run.out.append(chunk.data(), static_cast<std::size_t>(got));
  ::close(pipe_ends[0]);
  int wait_status = 0;
  rusage usage{};
  if (::wait4(child, &wait_status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.peak_rss_bytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  return run;
}

bool is_failure_line(const std::string& out) {
  constexpr std::string_view head = "{\"ok\":false,\"code\":\"";
  constexpr std::string_view middle = "\",\"detail\":\"";
  constexpr std::string_view tail = "\"}\n";
  std::string_view rest = out;
  if (!rest.starts_with(head) || !rest.ends_with(tail)) return false;
  // If head and tail share a quote, the length wraps round and substr clamps it; the two
  // characters left cannot hold middle, so the line is refused.
  rest = rest.substr(head.size(), rest.size() - head.size() - tail.size());
  const std::size_t code_end = rest.find(middle);
  if (code_end == 0 || code_end == std::string_view::npos) return false;
  const std::string_view code = rest.substr(0, code_end);
  const std::string_view detail = rest.substr(code_end + middle.size());
  const bool code_ok = std::ranges::all_of(code, [](char c) { return (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '-'; });
  return code_ok && detail.find_first_of("\"\\") == std::string_view::npos;
}

}  // namespace tessolk::test

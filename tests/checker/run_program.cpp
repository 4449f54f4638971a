/*
 * Runs a program as a child process and gathers its output and the way it ended. Two pipes are
 * made before the fork; the child puts their write ends on its standard descriptors, while the
 * parent closes its own copies, drains the read ends and only then waits. Waiting first could
 * hang, as a child blocked on a full pipe never exits, and a write end left open in the parent
 * would keep the drain from seeing the end.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace tessolk::test {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copies made by
    // dup2 do not carry the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    read = fds[0];
    write = fds[1];
  }
};

// Reads both pipes until both are at their end.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
  std::array<std::string*, 2> into{&out, &err};
  int open = 0;
  // A descriptor of -1 is a pipe closed beforehand: it is not counted here, and poll skips it.
  for (auto& p : fds) open += p.fd >= 0;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // The pipe was reported ready, so this read does not block; after a hang-up it still returns
      // the remaining data before zero marks the end.
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& argv, Stdout stdout_kind) {
  Pipe out;
  Pipe err;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // execv needs a null pointer at the end; for an empty argv it is the sole entry.
  args.push_back(nullptr);
  if (stdout_kind != Stdout::Pipe) {
    // Closed before the fork, so no reader of the pipe is left once the child runs.
    ::close(out.read);
    out.read = -1;
  }

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (stdout_kind == Stdout::Closed) {
      ::close(STDOUT_FILENO);
    } else {
      ::dup2(out.write, STDOUT_FILENO);
    }
    ::dup2(err.write, STDERR_FILENO);
    ::execv(program.c_str(), args.data());
    ::_exit(127);
  }
  ::close(out.write);
  ::close(err.write);
  ProgramRun run;
  drain(out.read, err.read, run.out, run.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace tessolk::test

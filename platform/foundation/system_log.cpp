/*
 * Writes the message and its newline to standard error from one buffer, going on after a short
 * write until the whole line is out or the write fails.
 */
#include "foundation/system_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void systemLog(std::string_view message) {
    std::string line(message);
    line += '\n';
    std::string_view rest(line);
    while (!rest.empty()) {
        // A short write leaves the tail in rest; an interrupted one is tried again with the same
        // bytes.
        ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere left to report to
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace platform

/*
 * Points descriptor 2 at /dev/null, then back at a saved duplicate, which silences the whole
 * process meanwhile.
 */
#include "quicklook/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

QuietStandardError::QuietStandardError() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    if (saved_ < 0) return;
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    if (null >= 0) close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    // Flushed before the restore, or text buffered while quiet would still appear.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace platform

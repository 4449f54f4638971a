#pragma once
// Standard error sent to /dev/null while the object lives, so that the warnings of the
// libraries under the drawing (fontconfig prints its own) never reach the host's callers.

namespace platform {

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;  // the original standard error, or -1 when it could not be kept
};

}  // namespace platform

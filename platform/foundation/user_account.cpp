/*
 * Looks up the home folder of the process's real user with getpwuid_r, which puts the record's
 * strings in a buffer supplied here.
 */
#include "foundation/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::optional<std::string> accountHomeDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        passwd record{};
        passwd* found = nullptr;
        int status = getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found);
        // ERANGE means the strings did not fit. The buffer doubles up to 1 MiB; if that is too
        // small as well, the status leads to an empty result below.
        if (status == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
            return std::nullopt;
        }
        // pw_dir points into the local buffer, so the text is copied out before returning.
        return std::string(found->pw_dir);
    }
}

}  // namespace platform

#pragma once
// The workspace: icons of files and opening URLs with an application.

#include "findersync/file_icon.h"
#include "foundation/url.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NSWorkspaceOpenConfiguration {
    bool activates = true;  // bring the application to the front
};

struct NSRunningApplication {
    pid_t processIdentifier;
    Url bundleURL;
};

struct NSError {
    std::string description;
};

class NSWorkspace {
public:
    using OpenCompletion =
        std::function<void(const std::optional<NSRunningApplication>&, const std::optional<NSError>&)>;

    // One request as it was asked for.
    struct OpenRequest {
        std::vector<Url> urls;
        Url applicationURL;
        bool activates;
    };

    static NSWorkspace& sharedWorkspace();

    // The icon of the item at PATH, 32 x 32 points.
    std::shared_ptr<FileIcon> iconForFile(std::string_view path) const;

    // Starts the application bundle's executable (Contents/MacOS/ and its Info.plist's
    // CFBundleExecutable) with the URLs as its arguments, through posix_spawn with no
    // shell, its standard streams on /dev/null, in a session of its own. The application
    // is started before this returns and COMPLETION runs on the calling thread: with the
    // running application, or with the error when it could not be started. Nobody waits
    // for the application to end.
    void openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                  const NSWorkspaceOpenConfiguration& configuration, const OpenCompletion& completion);

    // Every open request so far, in order (activation has no meaning here, so it is kept
    // for whoever needs to see it).
    const std::vector<OpenRequest>& openRequests() const { return requests_; }

private:
    std::vector<OpenRequest> requests_;
};

}  // namespace platform

/*
 * Opens URLs by starting an application's executable as a separate process. A request is recorded,
 * the executable's path is worked out from the bundle, and the process is spawned detached from
 * the caller. Either step may fail with an NSError, and both failures reach the completion by the
 * same route.
 */
#include "findersync/ns_workspace.h"

#include "foundation/bundle.h"

#include <fcntl.h>
#include <spawn.h>

#include <expected>
#include <system_error>

extern char** environ;

namespace platform {
namespace {

// The executable's file name: one path component, so that the Info.plist cannot point
// outside Contents/MacOS.
std::expected<std::string, NSError> executablePath(const Url& applicationURL)
{
    if (!applicationURL.isFileURL())
        return std::unexpected(NSError{"not a file URL: " + applicationURL.absoluteString()});
    Bundle bundle = Bundle::atUrl(applicationURL);
    const PlistValue* value = bundle.objectForInfoDictionaryKey("CFBundleExecutable");
    // A missing key and a value that is not a string both give null here and share the error
    // below.
    const std::string* name = value ? value->string() : nullptr;
    if (!name || name->empty() || *name == "." || *name == ".." ||
        name->find('/') != std::string::npos || name->find('\0') != std::string::npos)
        return std::unexpected(
            NSError{"the application at " + applicationURL.path() + " names no executable"});
    return applicationURL.appendingPathComponent("Contents/MacOS").appendingPathComponent(*name).path();
}

// Owns the two posix_spawn objects, so they are destroyed on every way out of start(). It must
// outlive the spawn call, which reads them through pointers.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The application is not a child of the host in any sense that matters: it gets
    // neither its terminal nor its standard streams.
    int detach()
    {
        // Descriptor 0 is opened for reading, 1 and 2 for writing. The first failure is returned
        // as an error number and setup stops.
        for (int fd : {0, 1, 2}) {
            int flags = fd == 0 ? O_RDONLY : O_WRONLY;
            if (int error = posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0)) return error;
        }
        // A new session leaves the application without a controlling terminal.
        return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

std::expected<pid_t, NSError> start(const std::string& executable, const std::vector<Url>& urls)
{
    // The executable's path comes first, as argv[0]; the URLs follow from argv[1].
    std::vector<std::string> arguments{executable};
    for (const Url& url : urls) arguments.push_back(url.absoluteString());
    std::vector<char*> argv;
    // The pointers refer to the strings' own storage, so the list must be complete before this
    // loop: a later push_back could move the strings and leave argv dangling.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    int error = setup.detach();
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so one variable carries the
    // result of both steps.
    if (error == 0) error = posix_spawn(&pid, executable.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
    if (error != 0) return std::unexpected(NSError{"could not start " + executable + ": " + std::generic_category().message(error)});
    return pid;
}

}  // namespace

NSWorkspace& NSWorkspace::sharedWorkspace()
{
    static NSWorkspace workspace;
    return workspace;
}

std::shared_ptr<FileIcon> NSWorkspace::iconForFile(std::string_view path) const
{
    return std::make_shared<FileIcon>(Url::fileURLWithPath(path), Size{32, 32});
}

void NSWorkspace::openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                           const NSWorkspaceOpenConfiguration& configuration, const OpenCompletion& completion)
{
    // Recorded before anything can fail, so requests that start nothing are listed too.
    requests_.push_back(OpenRequest{urls, applicationURL, configuration.activates});
    auto executable = executablePath(applicationURL);
    // The bundle's error is passed on unchanged, and nothing is spawned in that case.
    auto pid = executable ? start(*executable, urls) : std::unexpected(executable.error());
    // Without a completion the outcome is dropped, but the application has been started all the
    // same.
    if (!completion) return;
    if (pid)
        completion(NSRunningApplication{*pid, applicationURL}, std::nullopt);
    else
        completion(std::nullopt, pid.error());
}

}  // namespace platform

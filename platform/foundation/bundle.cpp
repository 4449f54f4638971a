#include "foundation/bundle.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// The bundle folder of an executable file: the file without Contents/MacOS/NAME.
Url bundleOfExecutable(const Url& executable) {
    // For example, /a/B.app/Contents/MacOS/B loses B, MacOS and Contents, leaving /a/B.app.
    return executable.deletingLastPathComponent().deletingLastPathComponent().deletingLastPathComponent();
}

std::string ownExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "/";
        // readlink cuts a long path without an error and adds no terminator. A completely filled
        // buffer may therefore hold a cut path, so it is doubled and read again.
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

Bundle Bundle::atUrl(const Url& url) {
    auto info = readPropertyListFile(url.appendingPathComponent("Contents/Info.plist").path());
    std::shared_ptr<const PlistValue> dictionary;
    // A property list with another top-level type counts as none, which lets infoDictionary
    // dereference the dictionary whenever info_ is set.
    if (info && info->dictionary() != nullptr) dictionary = std::make_shared<const PlistValue>(std::move(*info));
    return Bundle(url, std::move(dictionary));
}

Bundle Bundle::main() {
    // The executable and its Info.plist are read once a process, like the platform does.
    static const Bundle bundle = atUrl(bundleOfExecutable(Url::fileURLWithPath(ownExecutablePath())));
    return bundle;
}

std::optional<Bundle> Bundle::containing(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') return std::nullopt;
    // The main program's entry may be reported by the name it was started with.
    std::string path = info.dli_fname;
    if (path.find('/') == std::string::npos) path = ownExecutablePath();
    // Resolving symbolic links finds the folder where the module really lies. If that fails, the
    // path is used as reported; a resolved one is malloc'd and must be freed.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
        path = resolved;
        std::free(resolved);
    }
    return atUrl(bundleOfExecutable(Url::fileURLWithPath(path)));
}

const PlistDictionary& Bundle::infoDictionary() const {
    // A static object, so the returned reference stays valid after the call.
    static const PlistDictionary empty;
    return info_ ? *info_->dictionary() : empty;
}

const PlistValue* Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    return info_ ? info_->member(key) : nullptr;
}

std::optional<Url> Bundle::urlForResource(std::string_view name, std::string_view extension) const {
    std::string file(name);
    // An empty extension adds no dot, so NAME is taken as the full file name.
    if (!extension.empty()) {
        file += '.';
        file += extension;
    }
    Url resource = url_.appendingPathComponent("Contents/Resources").appendingPathComponent(file);
    struct stat info {};
    // stat follows links, so a link to a regular file counts, but a folder does not.
    if (stat(resource.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return resource;
}

}  // namespace platform

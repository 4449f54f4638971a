// Built inside a bundle of its own (MainBundle.bundle/Contents/MacOS/): writes its
// Info.plist, reads the main bundle, rewrites the file and reads the main bundle again.
// Both reads must give the first file's value: a process reads its Info.plist once.
#include "foundation/bundle.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void writeInfo(const std::filesystem::path& path, const std::string& value) {
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<plist version=\"1.0\"><dict><key>Probe</key><string>"
                        << value << "</string></dict></plist>\n";
}

std::string probeValue() {
    const platform::PlistValue* value = platform::Bundle::main().objectForInfoDictionaryKey("Probe");
    return value && value->string() ? *value->string() : std::string("(none)");
}

}  // namespace

int main() {
    const std::filesystem::path bundle =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    const std::filesystem::path info = bundle / "Contents/Info.plist";
    writeInfo(info, "first");
    const std::string before = probeValue();
    writeInfo(info, "second");
    const std::string after = probeValue();
    std::filesystem::remove(info);
    std::cout << before << ' ' << after << '\n';
    return before == "first" && after == "first" ? 0 : 1;
}

/*
 * Builds and tears down the temporary folder tree that the Dock tests run against. The constructor
 * saves two environment variables, lays out the folders and the plug-in copy, then points the
 * variables into the tree; the destructor puts them back and deletes it. The setters write whole
 * files at paths derived from the root, so a later call replaces what an earlier one wrote. The
 * variables belong to the whole process, so two worlds alive at once would redirect each other.
 */
#include "dock_fixture.h"

#include "graphics/bitmap.h"
#include "graphics/png_writer.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace dock_test {

namespace {

// Keeps an unset variable (none) apart from one set to an empty string, so that restore can unset
// the first and set the second again.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's fail state, so this one check covers opening and
    // writing.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writePicture(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, Rgba colour) {
    std::vector<std::uint8_t> pixels;
    // Widening the width first makes the product a size_t instead of a 32-bit one; 30 by 20 pixels
    // reserve 2400 bytes.
    pixels.reserve(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    std::filesystem::create_directories(path.parent_path());
    const auto bitmap = platform::Bitmap::make(width, height, std::move(pixels));
    if (!bitmap || !platform::writePng(*bitmap, path.string())) throw std::runtime_error("cannot write " + path.string());
}

// The old values are saved before anything changes, and the variables are set last. No destructor
// runs if the constructor throws, so a failure while laying out the folders leaves the environment
// as it was.
TempWorld::TempWorld()
    : savedConfig_(environment("XDG_CONFIG_HOME")), savedData_(environment("XDG_DATA_HOME")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velnaro-dock-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(contents() / "PlugIns");
    std::filesystem::create_directories(contents() / "Resources" / "app_icons");
    // A copy, not a link: the plug-in finds its bundle from its module's real path.
    std::filesystem::copy(VELNARO_DOCK_BUNDLE_DIR, pluginBundle(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directory_symlink(VELNARO_FRAMEWORKS_DIR, contents() / "Frameworks");
    ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
}

TempWorld::~TempWorld() {
    restore("XDG_CONFIG_HOME", savedConfig_);
    restore("XDG_DATA_HOME", savedData_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    // remove_all deletes the Frameworks link itself without following it, so the real frameworks
    // stay.
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempWorld::iconPicture(std::string_view key) const {
    return contents() / "Resources" / "app_icons" / (std::string(key) + ".png");
}

void TempWorld::setPreference(std::optional<std::string_view> valueXml) const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The value goes in as raw XML, so the caller supplies the element and any escaping. The
    // second key holds "ocean" as a decoy: a reader that ignores key names would pick it up.
    if (valueXml) text += "<key>VelnaroAppIcon</key>\n" + std::string(*valueXml) + "\n";
    text += "<key>SomethingElse</key>\n<string>ocean</string>\n</dict>\n</plist>\n";
    writeFile(preferencesFile(), text);
}

void TempWorld::setChoice(std::string_view valueJson) const {
    // The value is raw JSON, so a string must bring its own quotes, while null or a number can be
    // passed as is.
    writeFile(choiceFile(), "{\"theme\": \"dark\", \"app_icon\": " + std::string(valueJson) + "}");
}

void TempWorld::addIcon(std::string_view key, std::uint32_t width, std::uint32_t height, Rgba colour) const {
    writePicture(iconPicture(key), width, height, colour);
}

}  // namespace dock_test

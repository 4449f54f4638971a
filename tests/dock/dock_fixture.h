#pragma once
// A stand-in world for the Dock plug-in: a temporary folder holding the config and
// data folders (pointed to by XDG_CONFIG_HOME and XDG_DATA_HOME while it lives) and
// a Velnaro.app whose PlugIns folder holds a copy of the built plug-in bundle.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dock_test {

struct Rgba {
    std::uint8_t r, g, b, a;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
// A PNG of one colour.
void writePicture(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, Rgba colour);

class TempWorld {
public:
    TempWorld();
    ~TempWorld();
    TempWorld(const TempWorld&) = delete;
    TempWorld& operator=(const TempWorld&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path configHome() const { return root_ / "config"; }
    std::filesystem::path dataHome() const { return root_ / "data"; }
    std::filesystem::path preferencesFile() const { return configHome() / "com.korvidane.velnaro.plist"; }
    std::filesystem::path choiceFile() const { return dataHome() / "Velnaro" / "prefs.json"; }
    std::filesystem::path contents() const { return root_ / "Velnaro.app" / "Contents"; }
    std::filesystem::path pluginBundle() const { return contents() / "PlugIns" / "VelnaroDock.docktileplugin"; }
    std::filesystem::path iconPicture(std::string_view key) const;

    // The preference VelnaroAppIcon as XML property-list text (a <string>, <integer>, ...);
    // none writes a domain without it.
    void setPreference(std::optional<std::string_view> valueXml) const;
    // The icon-choice file with "app_icon" set to VALUE_JSON.
    void setChoice(std::string_view valueJson) const;
    void addIcon(std::string_view key, std::uint32_t width, std::uint32_t height, Rgba colour) const;

private:
    std::filesystem::path root_;
    std::optional<std::string> savedConfig_;
    std::optional<std::string> savedData_;
};

}  // namespace dock_test

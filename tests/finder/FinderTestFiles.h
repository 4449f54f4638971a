#pragma once
// Files for the Finder extension's tests: a temporary folder that is removed with
// everything in it, and the property lists and items that the tests lay out in it.

#include <filesystem>
#include <string>
#include <string_view>

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes TEXT to PATH, creating the folders above it.
void writeFile(const std::filesystem::path& path, std::string_view text);
std::string readFile(const std::filesystem::path& path);

// An XML property list of one dictionary; ENTRIES is its inner XML ("<key>…</key>…").
std::string propertyList(std::string_view entries);

// A containing application at APP (Velnaro.app) whose Info.plist names the executable
// "Velnaro"; the executable itself is left to the test.
void makeApplication(const std::filesystem::path& app);

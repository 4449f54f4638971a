/*
 * Puts real files on disk for tests to work on. makeApplication goes through propertyList and
 * writeFile, and writeFile first creates missing parent folders, so a bundle can be built straight
 * under a new TemporaryFolder. Failures to create or write throw.
 */
#include "FinderTestFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velnaro-finder-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload reports a failed removal here instead of throwing it out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A stream that failed to open also fails this check, so one test covers both cases.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string propertyList(std::string_view entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>" +
           std::string(entries) + "</dict></plist>\n";
}

void makeApplication(const std::filesystem::path& app)
{
    writeFile(app / "Contents/Info.plist",
              propertyList("<key>CFBundleExecutable</key><string>Velnaro</string>"));
    std::filesystem::create_directories(app / "Contents/MacOS");
}

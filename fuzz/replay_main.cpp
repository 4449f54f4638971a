// Runs a fuzz target's entry point once on every file named on the command line, or found
// (recursively) in the directories named there, so that ordinary builds and CTest replay the
// saved corpus under the sanitizers without libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Each input gets a heap block of exactly its size, so that a read one past the end is caught.
void run_one(const std::vector<uint8_t>& bytes) {
    auto block = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::ranges::copy(bytes, block.get());
    LLVMFuzzerTestOneInput(block.get(), bytes.size());
}

std::optional<std::vector<fs::path>> collect(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::cerr << "replay: no such file or directory: " << arg.string() << '\n';
            return std::nullopt;
        }
    }
    std::ranges::sort(files);
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FILE_OR_DIR...\n";
        return 64;
    }
    const auto files = collect(argc, argv);
    if (!files) return 1;
    if (files->empty()) {
        std::cerr << "replay: no inputs found\n";
        return 1;
    }
    for (const auto& file : *files) {
        const auto bytes = read_whole(file);
        if (!bytes) {
            std::cerr << "replay: cannot read " << file.string() << '\n';
            return 1;
        }
        std::cerr << "replay: " << file.filename().string() << " (" << bytes->size() << " bytes)\n";
        run_one(*bytes);
    }
    std::cerr << "replay: " << files->size() << " inputs ran\n";
    return 0;
}

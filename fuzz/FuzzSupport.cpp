#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace vardel::fuzz {

namespace {

struct Scratch {
    std::filesystem::path folder;
    std::string file;
    Scratch() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        folder = base / ("vardel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = (folder / "input.nc").string();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

} // namespace

const std::string& ScratchPath() {
    return TheScratch().file;
}

void WriteScratch(std::string_view bytes) {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    VARDEL_VERIFY(out.good());
}

std::string ReadScratch() {
    std::ifstream in(ScratchPath(), std::ios::binary);
    VARDEL_VERIFY(in.good());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace vardel::fuzz

/*
 * Gives a fuzz target its scratch files: the first call to fuzzDirectory makes the directory and
 * installs the failure handler, and later calls reuse both. Since writeInput goes through it, the
 * handler is in place before any input is read back.
 */
#include "fuzz_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "services/base/failure.h"

namespace mq::fuzz {

const std::filesystem::path& fuzzDirectory() {
    static const std::filesystem::path dir = [] {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "mqfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        setFailureHandler([](const Failure&) { return false; });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path path = fuzzDirectory() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

void requireUnchanged(const std::string& path, const uint8_t* data, size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing sizes first keeps memcmp within both buffers.
    if (now.size() != size || (size && std::memcmp(now.data(), data, size) != 0)) {
        std::fprintf(stderr, "the reader changed %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace mq::fuzz

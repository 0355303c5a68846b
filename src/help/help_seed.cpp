#include "help/help_seed.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace mq::help {
namespace fs = std::filesystem;
namespace {

const char* const kFiles[] = {"HELP.PLS", "HELP.DBT", "HELP.PXS", "HELP.PXI", "HELP.PXK"};
constexpr const char* kStamp = "HELP.SUM";

// FNV-1a over the table and its memo file; "" when either is missing.
std::string checksum(const fs::path& dir) {
    uint64_t hash = 14695981039346656037ull;
    for (const char* name : {"HELP.PLS", "HELP.DBT"}) {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) return {};
        for (char c; in.get(c);) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string readStamp(const fs::path& dir) {
    std::ifstream in(dir / kStamp);
    std::string text;
    in >> text;
    return text;
}

// Each file to a temporary name and renamed into place, the table last, so
// an interrupted copy leaves no table over a missing memo file.
bool copyShipped(const fs::path& shipped, const fs::path& dir, const std::string& sum) {
    std::error_code ec;
    for (int i = 4; i >= 0; --i) {
        const fs::path target = dir / kFiles[i], temporary = dir / (std::string(kFiles[i]) + ".new");
        if (!fs::copy_file(shipped / kFiles[i], temporary, fs::copy_options::overwrite_existing, ec)) return false;
        fs::rename(temporary, target, ec);
        if (ec) return false;
    }
    std::ofstream(dir / kStamp) << sum << "\n";
    return true;
}

}  // namespace

bool isHelpTableFile(const fs::path& name) {
    const std::string file = name.filename().string();
    if (file == kStamp) return true;
    for (const char* help : kFiles)
        if (file == help) return true;
    return false;
}

std::optional<fs::path> shippedHelpDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> places;
    if (!ec) places.push_back(exe.parent_path().parent_path() / "share" / "moviquarium");
#ifdef MQ_BUILT_PROGRAM_FILES
    places.push_back(MQ_BUILT_PROGRAM_FILES);
#endif
    for (const fs::path& place : places)
        if (!checksum(place).empty()) return place;
    return std::nullopt;
}

bool seedHelpTable(const fs::path& shipped, const fs::path& programDir) {
    const std::string shippedSum = checksum(shipped);
    if (shippedSum.empty()) return false;
    const std::string present = checksum(programDir);
    if (present.empty()) return copyShipped(shipped, programDir, shippedSum);
    const std::string stamp = readStamp(programDir);
    if (present == stamp && stamp != shippedSum) return copyShipped(shipped, programDir, shippedSum);
    return true;
}

}  // namespace mq::help

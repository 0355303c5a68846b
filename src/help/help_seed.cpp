#include "help/help_seed.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "services/table/file_io.h"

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

// A copy in progress: each file beside its name with ".new", and the stamp
// of the copy written there once every file is complete.
fs::path pending(const fs::path& dir, const char* name) { return dir / (std::string(name) + ".new"); }

[[noreturn]] void failed(const fs::path& file) { throw std::system_error(errno, std::generic_category(), file.string()); }

// Each file of a copy is flushed before the stamp is written, and the stamp
// before anything is put in place: once a power cut can leave the stamp
// pending, every file it vouches for is whole on the disk.
void writePending(const fs::path& file, const std::function<void(io::File&)>& fill) {
    io::File out;
    if (!out.open(file, io::File::Create)) failed(file);
    fill(out);
    out.sync();
}

void copyPending(const fs::path& from, const fs::path& to) {
    io::File in;
    if (!in.open(from, io::File::Read)) failed(from);
    writePending(to, [&in](io::File& out) { io::copyContents(in, out); });
}

// Puts the files of a complete copy in place, the stamp last. A start that
// finds the copy's stamp still pending finishes the copy this way, so an
// interruption never leaves old and new files of the table side by side.
bool finishCopy(const fs::path& dir) {
    try {
        std::error_code ec;
        for (const char* name : kFiles)
            if (fs::exists(pending(dir, name), ec)) io::replaceFile(pending(dir, name), dir / name);
        io::replaceFile(pending(dir, kStamp), dir / kStamp);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Every file is copied before any is replaced: a copy that fails part way
// leaves the table, its memo file and its indexes as they were.
bool copyShipped(const fs::path& shipped, const fs::path& dir, const std::string& sum) {
    // The pending stamp is what makes a copy complete: it appears whole or not at all.
    const fs::path stampBeside = io::tempBeside(pending(dir, kStamp));
    try {
        for (const char* name : kFiles) copyPending(shipped / name, pending(dir, name));
        const std::string stamp = sum + "\n";
        writePending(stampBeside, [&stamp](io::File& out) { out.writeAt(stamp.data(), stamp.size(), 0); });
        io::replaceFile(stampBeside, pending(dir, kStamp));
    } catch (const std::system_error&) {
        std::error_code ec;
        for (const char* name : kFiles) fs::remove(pending(dir, name), ec);
        fs::remove(stampBeside, ec);
        fs::remove(pending(dir, kStamp), ec);
        return false;
    }
    return finishCopy(dir);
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
    std::error_code ec;
    if (fs::exists(pending(programDir, kStamp), ec) && !finishCopy(programDir)) return false;
    const std::string shippedSum = checksum(shipped);
    if (shippedSum.empty()) return false;
    const std::string present = checksum(programDir);
    if (present.empty()) return copyShipped(shipped, programDir, shippedSum);
    const std::string stamp = readStamp(programDir);
    if (present == stamp && stamp != shippedSum) return copyShipped(shipped, programDir, shippedSum);
    return true;
}

}  // namespace mq::help

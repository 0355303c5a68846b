#include "help/import_lines.h"

#include <algorithm>
#include <cerrno>

#include "services/base/cp437.h"
#include "services/base/paths.h"

namespace mq::help {
namespace fs = std::filesystem;

std::optional<fs::path> importFile(const std::string& typed) {
    std::string name = typed;
    std::replace(name.begin(), name.end(), '\\', '/');
    return hostPath(name);
}

int dosError(int error, const fs::path& file) {
    std::error_code ec;
    switch (error) {
        case ENOENT: return file.has_parent_path() && !fs::is_directory(file.parent_path(), ec) ? 3 : 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENXIO:  // a named pipe or a device: no plain file
        case EROFS:
        case ETXTBSY: return 5;
        default: return 31;
    }
}

namespace {

// Bytes kept of a line: 76 letters of up to four bytes each in UTF-8.
constexpr size_t kRawLineBytes = 4 * kImportLineWidth;

// A text file written here is UTF-8, one written under DOS code page 437: a
// line that reads as UTF-8 is turned into the bytes that show its letters;
// any other line is taken as it is. cut: the line was cut short, perhaps
// inside a letter, which lies past the 76 kept.
std::string codePage437Line(const std::string& raw, bool cut) { return isUtf8(raw, cut) ? utf8ToCp437(raw) : raw; }

}  // namespace

void LineSplitter::feed(std::string_view block) {
    if (ended_) return;
    for (const char c : block) {
        if (c == '\x1A') {
            ended_ = true;
            return;
        }
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (c == '\r' || c == '\n') {
            endLine();
        } else if (started_ || c != ' ') {
            started_ = true;
            if (current_.size() < kRawLineBytes) current_ += c;
            else cut_ = true;
        }
    }
}

void LineSplitter::finish() { endLine(); }

void LineSplitter::endLine() {
    std::string line = codePage437Line(current_, cut_);
    if (line.size() > kImportLineWidth) line.resize(kImportLineWidth);
    line.erase(line.find_last_not_of(' ') + 1);
    line_(line);
    current_.clear();
    started_ = false;
    cut_ = false;
}

}  // namespace mq::help

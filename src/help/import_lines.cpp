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

// The bytes of the UTF-8 letter a byte begins; 0 when it begins none.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    return lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
}

// A text file written here is UTF-8, one written under DOS code page 437: a
// line that reads as UTF-8 and has letters beyond ASCII is turned into the
// bytes that show them; any other line is taken as it is. cut: the line was
// cut short, perhaps inside its last letter, which is then dropped.
std::string codePage437Line(std::string raw, bool cut) {
    bool beyondAscii = false;
    for (size_t i = 0; i < raw.size();) {
        const size_t length = utf8Length(static_cast<unsigned char>(raw[i]));
        if (length == 0) return raw;
        if (i + length > raw.size()) {
            if (!cut) return raw;
            raw.resize(i);
            break;
        }
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(raw[i + k]) & 0xC0) != 0x80) return raw;
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii ? utf8ToCp437(raw) : raw;
}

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
    std::string line = codePage437Line(std::move(current_), cut_);
    if (line.size() > kImportLineWidth) line.resize(kImportLineWidth);
    line.erase(line.find_last_not_of(' ') + 1);
    line_(line);
    current_.clear();
    started_ = false;
    cut_ = false;
}

}  // namespace mq::help

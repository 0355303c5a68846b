#include "help/import_lines.h"

#include <algorithm>
#include <cerrno>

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
            if (current_.size() < kImportLineWidth) current_ += c;
        }
    }
}

void LineSplitter::finish() { endLine(); }

void LineSplitter::endLine() {
    current_.erase(current_.find_last_not_of(' ') + 1);
    line_(current_);
    current_.clear();
    started_ = false;
}

}  // namespace mq::help

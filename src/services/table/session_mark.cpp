#include "services/table/session_mark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "services/table/locks.h"

namespace mq {
namespace fs = std::filesystem;
namespace {
constexpr uint64_t kMarkByte = 0;
// Write-locked for the moment a writer adds its names, so that two writers
// adding at once both find what the other wrote.
constexpr uint64_t kAddingByte = 1;

// The descriptor still names the file at path (no one removed it meanwhile).
bool stillThere(const io::File& file, const fs::path& path) {
    struct stat open {}, named {};
    return ::fstat(file.fd(), &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

std::string wholeText(const io::File& file) {
    std::string text(file.size(), '\0');
    text.resize(file.readAt(text.data(), text.size(), 0));
    return text;
}

// The whole lines of text; a line cut short by a crash names nothing.
std::set<fs::path> listedIn(const std::string& text) {
    std::set<fs::path> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        if (end > at) out.insert(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}
}  // namespace

SessionMark::~SessionMark() { abandon(); }

fs::path SessionMark::of(const fs::path& table) { return fs::path(table.string() + ".dirty"); }

void SessionMark::hold(const fs::path& table, const std::vector<fs::path>& indexes) {
    bool more = !held() || unwritten_;
    for (const auto& index : indexes) more = listed_.insert(index).second || more;
    if (held()) {
        if (more) writeOrKeep();
        return;
    }
    path_ = of(table);
    for (int attempt = 0;; ++attempt) {
        if (!file_.open(path_, io::File::OpenOrCreate))
            throw std::system_error(errno, std::generic_category(), path_.string());
        // A writer finishing or a recovery holds the write lock for a moment.
        if (locks::take(file_.fd(), locks::Read, kMarkByte) && stillThere(file_, path_)) break;
        file_.close();
        if (attempt > 2000) throw std::system_error(EBUSY, std::generic_category(), path_.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writeOrKeep();
    io::syncDirectory(path_.parent_path());
}

// A mark that could not be written lists too little: the retry of the change
// writes it again before anything else. It stays held meanwhile: let go, it
// would pass for the mark of a session cut short, and the next program to
// open the table would build the indexes anew under this one, whose further
// changes would then go to the replaced files.
void SessionMark::writeOrKeep() {
    unwritten_ = true;
    write();
    unwritten_ = false;
}

// Other writers' names stay as they are, whatever indexes this writer has
// open: the mark is only added to, after its last whole line (a line cut
// short by a write that failed is written again), and goes as a whole when
// the last writer has flushed everything.
void SessionMark::write() {
    locks::wait(file_.fd(), kAddingByte);
    const locks::Held adding(file_.fd(), kAddingByte);
    const std::string text = wholeText(file_);
    const size_t whole = text.rfind('\n') + 1;  // 0 when there is no whole line
    const std::set<fs::path> there = listedIn(text);
    std::string added;
    for (const auto& index : listed_)
        if (!there.count(index)) added += index.string() + '\n';
    listed_.insert(there.begin(), there.end());
    file_.writeAt(added.data(), added.size(), whole);
    file_.truncate(whole + added.size());
    file_.sync();
}

void SessionMark::finish() {
    if (!held()) return;
    if (locks::take(file_.fd(), locks::Write, kMarkByte) && stillThere(file_, path_)) ::unlink(path_.c_str());
    abandon();
}

void SessionMark::abandon() {
    file_.close();
    listed_.clear();
    unwritten_ = false;
}

bool SessionMark::takeStale(const fs::path& table, std::vector<fs::path>& indexes) {
    abandon();
    indexes.clear();
    path_ = of(table);
    if (!file_.open(path_, io::File::ReadWrite)) return false;
    if (!locks::take(file_.fd(), locks::Write, kMarkByte) || !stillThere(file_, path_)) {
        file_.close();
        return false;
    }
    listed_ = listedIn(wholeText(file_));
    indexes.assign(listed_.begin(), listed_.end());
    return true;
}

}  // namespace mq

#include "services/table/replace_set.h"

#include <fstream>
#include <set>
#include <string>

#include "services/table/file_io.h"

namespace mq {
namespace fs = std::filesystem;
namespace {
fs::path journalOf(const fs::path& firstTarget) { return fs::path(firstTarget.string() + ".commit"); }

void moveAll(const std::vector<FileMove>& moves) {
    for (const auto& [from, to] : moves) {
        std::error_code ec;
        if (fs::exists(from, ec)) io::replaceFile(from, to);
    }
}
}  // namespace

void writeJournal(const std::vector<FileMove>& moves) {
    // One file is put in place by a rename, whole or not at all: no journal.
    if (moves.size() < 2) return;
    const fs::path journal = journalOf(moves.front().second);
    std::string text;
    for (const auto& [from, to] : moves) text += from.string() + '\t' + to.string() + '\n';
    text += "end\n";
    const fs::path tmp = io::tempBeside(journal);
    try {
        io::File f;
        if (!f.open(tmp, io::File::Create)) throw std::system_error(errno, std::generic_category(), tmp.string());
        f.writeAt(text.data(), text.size(), 0);
    } catch (...) {
        // A disk that filled under the note: the replacement is given up and
        // the half-written note goes with it.
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
    // From the journal's rename on the new files must outlive a fatal signal.
    for (const auto& move : moves) io::keepTemporary(move.first);
    io::replaceFile(tmp, journal);
}

void applyJournal(const std::vector<FileMove>& moves) {
    if (moves.empty()) return;
    moveAll(moves);
    if (moves.size() < 2) return;
    std::error_code ec;
    fs::remove(journalOf(moves.front().second), ec);
}

namespace {
// The moves a journal lists, and whether it was written to its end.
std::vector<FileMove> readJournal(const fs::path& journal, bool& complete) {
    complete = false;
    std::vector<FileMove> moves;
    std::ifstream in(journal);
    for (std::string line; in && std::getline(in, line);) {
        if (line == "end") {
            complete = true;
            break;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) break;
        FileMove move{line.substr(0, tab), line.substr(tab + 1)};
        // Only new files made beside their own target are taken from a journal.
        const std::string prefix = move.second.filename().string() + ".new";
        if (move.first.parent_path() != move.second.parent_path() ||
            move.first.filename().string().rfind(prefix, 0) != 0)
            break;
        moves.push_back(std::move(move));
    }
    return moves;
}
}  // namespace

void finishReplaceSet(const fs::path& firstTarget) {
    const fs::path journal = journalOf(firstTarget);
    std::error_code ec;
    if (!fs::exists(journal, ec)) return;
    bool complete = false;
    const std::vector<FileMove> moves = readJournal(journal, complete);
    if (complete) moveAll(moves);
    fs::remove(journal, ec);
}

std::set<std::string> journaledFiles(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.empty() ? "." : dir, ec)) {
        if (entry.path().extension() != ".commit") continue;
        bool complete = false;
        for (const auto& move : readJournal(entry.path(), complete)) names.insert(move.first.filename().string());
    }
    return names;
}

void clearStaleTemporaries(const fs::path& dir) {
    io::removeStaleTemporaries(dir, [&] { return journaledFiles(dir); });
}

void settleBeforeReading(const fs::path& table) {
    finishReplaceSet(table);
    clearStaleTemporaries(table.parent_path());
}

}  // namespace mq

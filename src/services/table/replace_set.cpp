#include "services/table/replace_set.h"

#include <fstream>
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
    {
        io::File f;
        if (!f.open(tmp, io::File::Create)) throw std::system_error(errno, std::generic_category(), tmp.string());
        f.writeAt(text.data(), text.size(), 0);
    }
    io::replaceFile(tmp, journal);
}

void applyJournal(const std::vector<FileMove>& moves) {
    if (moves.empty()) return;
    moveAll(moves);
    if (moves.size() < 2) return;
    std::error_code ec;
    fs::remove(journalOf(moves.front().second), ec);
}

void finishReplaceSet(const fs::path& firstTarget) {
    const fs::path journal = journalOf(firstTarget);
    std::ifstream in(journal);
    if (!in) return;
    std::vector<FileMove> moves;
    bool complete = false;
    for (std::string line; std::getline(in, line);) {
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
    in.close();
    if (complete) moveAll(moves);
    std::error_code ec;
    fs::remove(journal, ec);
}

}  // namespace mq

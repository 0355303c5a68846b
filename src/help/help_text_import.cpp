// The help text import: the dialog that asks for a plain text file, the file
// read into a work table of lines, and the full-screen list in which blocks
// of lines are marked with F5 and taken with Enter.
#include <filesystem>

#include "help/help_authoring.h"
#include "help/help_dialogs.h"
#include "help/help_table.h"
#include "help/import_lines.h"

namespace mq::help {
namespace {
namespace fs = std::filesystem;

// The work table of lines, in the current directory beside the help table.
constexpr const char* kWorkTable = "_F_L_V_U.DBF";
constexpr char kMark = '\x10';

// How reading the file into the work table ended.
enum class Scan { Read, Empty, NotOpened, NoRoom };

// The lines read into the work table, "Scanning: nn%" after each block;
// dosNumber is set when the file cannot be opened. A work table that cannot
// take every line (its drive full) is reported as one that could not be
// made, not through the request's failure handling, which would end the
// request and drop the text being edited.
Scan scan(Request& r, const fs::path& file, WorkArea& lines, int& dosNumber) {
    PlainFile f;
    if (!f.open(file.string())) {
        dosNumber = dosError(f.lastError(), file);
        return Scan::NotOpened;
    }
    const long long length = f.length();
    if (length <= 0) return Scan::Empty;
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    bool full = false;
    LineSplitter split([&lines, &full](const std::string& line) {
        full = full || !lines.appendBlank() || !lines.replace("LINE", line);
    });
    long long done = 0;
    for (std::string block; !full && !(block = f.read(1000)).empty();) {
        split.feed(block);
        done += static_cast<long long>(block.size());
        sayPair(11, 5, "Scanning: " + std::to_string(std::min(100LL, 100 * done / length)) + "%", r.opt.text);
    }
    if (!full) split.finish();
    if (full) return Scan::NoRoom;
    sayPair(11, 5, "Scanning: 100%", r.opt.text);
    return Scan::Read;
}

// The line list's state: marking on or off, the marked range and count.
struct Marking {
    Marking(Request& req, WorkArea& table) : r(req), lines(table) {}
    Request& r;
    WorkArea& lines;
    bool on = false;
    bool imported = false;
    uint32_t first = 0, last = 0;  // the marked range, 0 when none
    long count = 0;
    std::string text;  // imported so far

    void legend() const {
        const std::string esc = std::string("Esc=") + (imported ? "Done" : "Cancel");
        sayPair(21, 2, esc + (on ? "  F5=MarkOff  Enter=Import  " : "  F5=MarkOn  Enter=Import   "), r.opt.label);
    }
    void status(uint32_t line) const {
        sayPair(3, 2, std::string(76, ' '), r.opt.label);
        sayPair(3, 2, "Lines Marked: " + std::to_string(count), r.opt.label);
        sayPair(3, 60, "Line " + std::to_string(line) + " of " + std::to_string(lines.reccount()), r.opt.label);
    }
    bool marked() const { return lines.str("MARK")[0] == kMark; }
};

// HELPMARK: each line the list draws; with marking on, drawing marks it.
ListRow markLine(Marking& m, size_t row) {
    const uint32_t line = static_cast<uint32_t>(row) + 1;
    m.lines.go(line);
    if (m.on && !m.marked()) {
        ++m.count;
        m.lines.replace("MARK", std::string(1, kMark));
        m.first = m.first == 0 ? line : std::min(m.first, line);
        m.last = std::max(m.last, line);
    }
    const bool label = m.on || m.marked();
    m.status(line);
    return {m.lines.str("MARK") + m.lines.str("LINE") + " ", label ? ColourSlot::Unselected : ColourSlot::Standard};
}

// Enter: the marked lines of the range, in order, added to the text.
void importMarked(Marking& m) {
    m.on = false;
    m.imported = true;
    for (uint32_t line = m.first; line <= m.last && line > 0; ++line) {
        m.lines.go(line);
        if (!m.marked()) continue;
        m.text += trimRight(m.lines.str("LINE")) + "\r\n";
        m.lines.replace("MARK", " ");
    }
    m.first = m.last = 0;
    m.count = 0;
    sayPair(3, 2, std::string(76, ' '), m.r.opt.label);
    m.legend();
}

// HELPDBUD: the line list's keys.
BrowseAnswer lineKey(Marking& m, BrowseStatus status, int code, size_t current) {
    if (status != BrowseStatus::Key) return answerStatus(status);
    if (code == key::Esc) return BrowseAnswer::Leave;
    if (code == key::F5) {
        m.on = !m.on;
        if (!m.on) {
            m.lines.go(static_cast<uint32_t>(current) + 1);
            if (m.marked()) {
                m.lines.replace("MARK", " ");
                --m.count;
            }
        }
        m.legend();
        return BrowseAnswer::Continue;
    }
    if (code == key::Enter && m.first > 0) {
        importMarked(m);
        return BrowseAnswer::Redraw;
    }
    return BrowseAnswer::Continue;
}

// The full-screen list of the lines; returns the lines imported.
std::string lineList(Request& r, WorkArea& lines) {
    const NestedWindow window(r, {2, 0, 22, kCols - 1});
    divider(r.opt, 20, 0, kCols - 1);
    Marking m{r, lines};
    sayPair(21, 2, "Esc=Cancel  F5=MarkOn  Enter=Import", r.opt.label);
    sayPair(3, 2, "Lines Marked: 0", r.opt.label);
    sayPair(3, 60, "Line 1 of " + std::to_string(lines.reccount()), r.opt.label);
    setColour(listColours(r.opt));
    ListBrowser list;
    list.top = 4, list.left = 1, list.bottom = 19, list.right = 78;
    list.heading = " Mark lines for Import with F5 (toggle), then press Enter";
    list.count = [&lines] { return static_cast<size_t>(lines.reccount()); };
    list.draw = [&m](size_t row) { return markLine(m, row); };
    list.keys = [&m](BrowseStatus status, int code, size_t& current) { return lineKey(m, status, code, current); };
    browseList(list, 0);
    return m.text;
}

// The work table made, closed and erased without the request's failure
// handling, which would end the request and drop the text being edited (or,
// from a destructor, end the program): a work table that cannot be made has
// its own message.
bool makeWorkTable() {
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    eraseTable(kWorkTable);
    return createTable(kWorkTable, {{"MARK", 'C', 1, 0}, {"LINE", 'C', 76, 0}});
}

void eraseWorkTable(WorkArea* lines) {
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    if (lines) lines->close();
    eraseTable(kWorkTable);
}

}  // namespace

void eraseLeftWorkTable() { eraseWorkTable(nullptr); }

std::string HELPIMPT(Request& r, const std::string& file, std::string& message) {
    if (!makeWorkTable()) {
        message = "Cannot create temporary work file.  ";
        return {};
    }
    Workspace ws;
    WorkArea* free = ws.selectFree();
    struct Erased {
        WorkArea* lines;
        ~Erased() { eraseWorkTable(lines); }
    } erased{free};
    if (!free || !HELPOPEN(*free, kWorkTable, OpenMode::Exclusive)) {
        message = "Cannot open temporary work file.  ";
        return {};
    }
    WorkArea& lines = *free;
    int dosNumber = 0;
    switch (scan(r, file, lines, dosNumber)) {
        case Scan::NotOpened: message = "Can't open file, DOS error " + std::to_string(dosNumber) + ".  "; return {};
        case Scan::Empty: message = "File is empty.  "; return {};
        case Scan::NoRoom: message = "Cannot create temporary work file.  "; return {};
        case Scan::Read: break;
    }
    message.clear();
    lines.goTop();
    return lineList(r, lines);
}

void HELPLOAD(Request& r, std::string& text) {
    const NestedWindow dialog(r, {9, 3, 14, 76});
    divider(r.opt, 12, 3, 76);
    sayPair(13, 5, "Esc=Cancel", r.opt.label);
    sayPair(10, 32, "Help Text Import", r.opt.label);
    const std::string blankRow(72, ' ');
    for (;;) {
        const std::string prompt = "Path\\name of ASCII file: ";
        sayPair(11, 5, prompt, r.opt.text);
        setColour(r.opt.text);
        r.key = 0;
        // The name is used as typed: upper case would break Linux names.
        const std::string name = trimBoth(HELPREAD(r, 11, 5 + static_cast<int>(prompt.size()), std::string(43, ' ')));
        if (r.key == key::Esc || name.empty()) break;
        std::string message = "File not found.  ";
        const auto file = importFile(name);
        std::error_code ec;
        if (file && fs::exists(*file, ec)) {
            sayPair(11, 4, blankRow, r.opt.frameColour);
            for (const char c : HELPIMPT(r, file->string(), message)) {
                if (c == '\n') continue;
                text += c == '\r' || c == '\x8D' ? ' ' : c;
            }
        }
        if (message.empty()) break;
        const std::string question = message + "Try another? (Y/N): ";
        std::string answer;
        do {
            sayPair(13, 5, question, r.opt.label);
            setColour(r.opt.label);
            r.key = 0;
            answer = upperCase(HELPREAD(r, 13, 5 + static_cast<int>(question.size()), " "));
        } while (r.key != key::Esc && answer != "Y" && answer != "N");
        if (r.key == key::Esc || answer != "Y") break;
        sayPair(13, 4, blankRow, r.opt.frameColour);
        sayPair(13, 5, "Esc=Cancel", r.opt.label);
        sayPair(11, 4, blankRow, r.opt.frameColour);
    }
}

}  // namespace mq::help

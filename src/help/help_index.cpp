// The help index (subjects) and the keyword list, with letter jumps and,
// when editing is on, erasing, adding and renaming subjects.
#include <algorithm>

#include "help/help_dialogs.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

// One listed entry, as the order held it when the list opened or was last
// changed from it.
struct Listed {
    uint32_t rec;
    std::string text;  // the listed column, as stored
};

struct List {
    List(Request& req, ListKind k) : r(req), kind(k) {}
    Request& r;
    ListKind kind;
    std::vector<Listed> rows;
    long remembered = -1;  // row of the remembered entry for letter jumps
    bool editable() const { return kind == ListKind::Subjects && r.opt.editing && !r.picking; }
    const char* column() const { return kind == ListKind::Subjects ? "HELPSUBJ" : "HELPKWD1"; }
};

std::vector<Listed> walk(WorkArea& t, const char* column) {
    std::vector<Listed> rows;
    for (t.goTop(); !t.eof(); t.skip()) {
        const std::string value = t.str(column);
        if (value.find_first_not_of(' ') != std::string::npos) rows.push_back({t.recno(), value});
    }
    return rows;
}

long rowOf(const List& l, uint32_t rec) {
    for (size_t i = 0; i < l.rows.size(); ++i)
        if (l.rows[i].rec == rec) return static_cast<long>(i);
    return -1;
}

// After a subject was added or renamed the order has it at its own place
// (or not at all, when another entry already has that subject): the rows are
// read again, the highlight goes to the changed entry when it is listed.
void relist(List& l, uint32_t changed, size_t& current) {
    const uint32_t remembered = l.remembered >= 0 ? l.rows[static_cast<size_t>(l.remembered)].rec : 0;
    l.rows = walk(l.r.table, l.column());
    l.remembered = remembered ? rowOf(l, remembered) : -1;
    const long at = rowOf(l, changed);
    if (at >= 0) current = static_cast<size_t>(at);
}

long rowStarting(const List& l, char letter) {
    for (size_t i = 0; i < l.rows.size(); ++i)
        if (!l.rows[i].text.empty() && l.rows[i].text[0] == letter) return static_cast<long>(i);
    return -1;
}

void letterJump(List& l, int code, size_t& current) {
    long found = rowStarting(l, static_cast<char>(code));
    if (found < 0) found = rowStarting(l, static_cast<char>(std::toupper(code)));
    if (found >= 0) l.remembered = found;
    if (l.remembered >= 0) current = static_cast<size_t>(l.remembered);
}

// Del: "Delete `subject'?" and, on " Delete ", the entry blanked and erased.
bool erase(List& l, size_t& current) {
    Request& r = l.r;
    const std::string question = "Delete \x60" + trimRight(l.rows[current].text) + "'?";
    if (HELPDLOG(r, question, " Cancel ", " Delete ") != 2) return false;
    r.table.go(l.rows[current].rec);
    if (!HELPLOCK(r.table)) return false;
    for (const char* field : {"HELPKEY", "HELPTITL", "HELPSUBJ", "HELPKWD1", "HELPKWD2", "HELPINDT"})
        r.table.replace(field, "");
    r.table.markDeleted();
    r.table.unlock();
    l.rows.erase(l.rows.begin() + static_cast<long>(current));
    current = current == 0 ? 0 : current - 1;
    l.remembered = -1;
    return true;
}

// Ins adds a topic entry under a new subject; F4 renames the highlighted one.
void subjectDialog(List& l, bool adding, size_t& current) {
    Request& r = l.r;
    NestedWindow dialog(r, {11, 20, 15, 60});
    divider(r.opt, 13, 20, 60);
    sayPair(14, 22, "Esc=Cancel  Enter=Save", r.opt.label);
    setColour(listColours(r.opt));
    say(12, 22, adding ? "Name:" : "Edit:");
    r.key = 0;
    std::string text = HELPREAD(r, 12, 28, adding ? std::string(30, ' ') : l.rows[current].text);
    dialog.close();
    if (r.key == key::Esc || isBlank(text)) return;
    if (adding ? !HELPAPND(r.table) : (r.table.go(l.rows[current].rec), !HELPLOCK(r.table))) return;
    if (isBlank(r.table.str("HELPKEY"))) {
        r.table.replace("HELPKEY", upperCase(text.substr(0, kKeyWidth)));
    }
    r.table.replace("HELPSUBJ", text);
    r.table.unlock();
    relist(l, r.table.recno(), current);
}

// HELPDBIX: the list's answers to the browser.
BrowseAnswer listKey(List& l, BrowseStatus status, int code, size_t& current) {
    Request& r = l.r;
    if (status != BrowseStatus::Key) return answerStatus(status);
    r.key = code;
    const bool any = !l.rows.empty();
    if (code == key::Enter && any) {
        r.table.go(l.rows[current].rec);
        r.find = r.picking ? r.table.str("HELPKWD1") : r.table.str("HELPKEY");
        return BrowseAnswer::Leave;
    }
    if (code == key::Esc) return BrowseAnswer::Leave;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) letterJump(l, code, current);
    else if (code == key::Del && any && l.editable()) {
        if (erase(l, current)) {
            r.key = key::Del;
            return BrowseAnswer::Leave;
        }
    } else if ((code == key::Ins || (code == key::F4 && any)) && l.editable()) {
        subjectDialog(l, code == key::Ins, current);
        return BrowseAnswer::Redraw;
    }
    return BrowseAnswer::Continue;
}

}  // namespace

void HELPINDX(Request& r, ListKind kind) {
    const uint32_t keptRec = r.table.recno();

    List l(r, kind);
    r.table.setOrder(static_cast<int>(kind));
    l.rows = walk(r.table, l.column());
    r.table.goTop();
    l.remembered = rowOf(l, r.rec);

    const bool subjects = kind == ListKind::Subjects;
    const int left = subjects ? (r.col < 40 ? 48 : 0) : 55;
    const int right = subjects ? left + 31 : 76;
    const int bottom = subjects && r.opt.editing && r.referred.empty() ? 21 : 20;
    NestedWindow window(r, {3, left, bottom, right});
    divider(r.opt, 18, left, right);
    sayPair(19, left + 2, std::string("Esc") + (subjects ? "=Cancel" : "") + "  Enter=Select", r.opt.label);
    if (l.editable() && r.referred.empty()) sayPair(20, left + 2, "F4=Edit  Ins=Add  Del=Erase", r.opt.label);
    if (l.rows.size() > 12) {
        sayPair(6, right, "\x1E", r.opt.text);
        sayPair(17, right, "\x1F", r.opt.text);
    } else {
        sayPair(6, right, r.opt.frame.substr(3, 1), r.opt.frameColour);
        sayPair(17, right, r.opt.frame.substr(3, 1), r.opt.frameColour);
    }
    setColour(listColours(r.opt));
    r.find.clear();

    ListBrowser browser;
    browser.top = 4;
    browser.bottom = subjects && r.opt.editing ? bottom - 4 : bottom - 3;
    browser.left = left + 1;
    browser.right = right - 1;
    browser.heading = subjects ? std::string(10, ' ') + "Help Index" : std::string(5, ' ') + "Key Words";
    browser.count = [&l] { return l.rows.size(); };
    browser.draw = [&l](size_t row) { return ListRow{l.rows[row].text, ColourSlot::Standard}; };
    browser.keys = [&l](BrowseStatus status, int code, size_t& current) { return listKey(l, status, code, current); };
    size_t start = 0;
    do {
        r.key = 0;
        start = browseList(browser, start);
    } while (r.key == key::Del && subjects);

    r.table.setOrder(1);
    r.table.go(keptRec);
}

}  // namespace mq::help

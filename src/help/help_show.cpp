// Looking an entry up and showing it: the fallback to a position-independent
// entry, the viewer and its keys, keyword browsing, the no-help window and
// the diagnostic panel.
#include <cstdio>

#include "help/help_authoring.h"
#include "help/help_request.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

void readEntry(Request& r) {
    const WorkArea& t = r.table;
    r.shown = {t.str("HELPTITL"), t.str("HELPSUBJ"), t.str("HELPKWD1"), t.str("HELPKWD2"), {}};
    r.referred = trimRight(t.str("HELPINDT"));
}

// The entry's own text, or the text of the entry it refers to (none when no
// entry has that key). The entry referred to is sought past the filter of
// keyword browsing, which it need not pass.
std::string entryText(Request& r) {
    if (r.referred.empty()) return trimBoth(r.table.str("HELPTEXT"));
    const Filter browsed = r.table.filter();
    r.table.clearFilter();
    std::string text;
    if (r.table.seek(r.table.str("HELPINDT"))) text = r.table.str("HELPTEXT");
    if (browsed) r.table.setFilter(browsed);
    r.table.go(r.rec);
    return trimBoth(text);
}

// HELPMEMO for the viewer: which keys end the display.
ViewerAnswer viewerKey(Request& r, int code) {
    if (!r.browsing && ((code == key::F5 && r.opt.moving) || (code == key::F6 && r.opt.sizing))) {
        r.drag = code == key::F5 ? Request::Drag::Moving : Request::Drag::Sizing;
        return ViewerAnswer::Leave;
    }
    switch (code) {
        case key::Esc:
        case key::F1:
        case key::F7: return ViewerAnswer::Leave;
        case key::F4: return r.opt.editing ? ViewerAnswer::Leave : ViewerAnswer::Ignore;
        // Outside browsing F5 and F6 start moving and sizing, when the
        // options let them (the program's leave them off).
        case key::F5:
        case key::F6: return r.browsing ? ViewerAnswer::Leave : ViewerAnswer::Ignore;
        default: return ViewerAnswer::Ignore;
    }
}

// "This is the last entry.  Press a key." inside the window's last text row.
void endOfMatches(Request& r, const char* which) {
    const Window& w = r.win;
    sayPair(w.bottom - 3, w.left + 1, std::string(static_cast<size_t>(w.right - w.left - 1), ' '), r.opt.label);
    std::string text = std::string("This is the ") + which + " entry.  Press a key.";
    text.resize(std::min(text.size(), static_cast<size_t>(std::max(w.right - w.left - 2, 0))));
    sayPair(w.bottom - 3, w.left + 2, text, r.opt.label);
    inkey(0);
}

// Shows the current record until a key other than browsing leaves.
void showEntries(Request& r) {
    for (;;) {
        r.key = 0;
        r.rec = r.table.recno();
        readEntry(r);
        const std::string text = entryText(r);
        int lines = 0;
        r.win = windowFor(r, text, lines);
        HELPWIND(r, lines);
        setColour(r.opt.text);
        const Window& w = r.win;
        r.shown.text = text;
        r.key = viewText(w.top + 3, w.left + 3, w.bottom - 3, w.right - 3, text,
                         [&r](int code) { return viewerKey(r, code); });
        if (r.drag != Request::Drag::None) {
            HELPMVSZ(r, text);
            r.drag = Request::Drag::None;
            restoreScreen(r.row24);
            r.table.go(r.rec);
            continue;
        }
        if (!r.browsing) return;
        if (r.key == key::F5 || r.key == key::F6) {
            r.table.skip(r.key == key::F5 ? 1 : -1);
            if (r.table.eof() || r.table.bof()) {
                r.table.go(r.rec);
                endOfMatches(r, r.key == key::F5 ? "last" : "first");
            }
            closeWindow(r);
            continue;
        }
        r.table.clearFilter();
        r.table.go(r.rec);
        r.browsing = false;
        return;
    }
}

}  // namespace

void HELPSHOW(Request& r) {
    r.key = 0;
    r.rec = 0;
    r.referred.clear();
    bool found = r.browsing;
    if (!r.browsing) {
        found = r.table.seek(r.find);
        if (!found) {
            r.find = r.find.substr(0, 20);
            found = r.table.seek(r.find) && isBlank(r.table.str("HELPKEY").substr(20));
            if (!found) r.find += r.position;
        }
    }
    if (found) showEntries(r);
    else HELPNONE(r);
    closeWindow(r);
    if (r.key != key::F4) r.referred.clear();
}

void HELPNONE(Request& r) {
    r.win = {10, 8, 14, 72};
    HELPWOPN(r);
    divider(r.opt, 12, 8, 72);
    sayPair(11, 20, " No HELP is available on desired topic. ", r.opt.text);
    std::string legend = "Esc=Cancel  F1=Index";
    if (r.opt.editing) legend += "  F4=Create";
    if (r.opt.keywordSearch) legend += "  F7=Keys";
    sayPair(13, 20, legend, r.opt.label);
    for (;;) {
        r.key = inkey(0);
        if (r.key == key::Esc || r.key == key::F1) return;
        if (r.key == key::F4 && r.opt.editing) return;
        if (r.key == key::F7 && r.opt.keywordSearch) return;
    }
}

void showDiagnostics(Request& r, const std::string& proc, int line, const std::string& var) {
    const ScreenImage under = saveRect(9, 20, 17, 59);
    clearRect(9, 20, 17, 59);
    box(9, 20, 17, 59, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
    setCursorVisible(true);
    char number[16];
    say(10, 22, std::string("Cursor on? ") + (r.hiddenCursor ? "No" : "Yes"));
    say(10, 38, "Helpcode: " + r.helpCode);
    say(11, 22, "Parameter 1: " + proc);
    std::snprintf(number, sizeof number, "%5d", line);
    say(12, 22, std::string("Parameter 2: ") + number);
    say(13, 22, "Parameter 3: " + var);
    std::snprintf(number, sizeof number, "%3d", r.row);
    say(14, 22, std::string("Row: ") + number);
    std::snprintf(number, sizeof number, "%3d", r.col);
    say(14, 40, std::string("Column: ") + number);
    say(15, 22, "Seek key: " + r.find);
    say(16, 22, "Press a key...");
    inkey(0);
    r.key = 0;
    setCursorVisible(false);
    restoreScreen(under);
}

}  // namespace mq::help

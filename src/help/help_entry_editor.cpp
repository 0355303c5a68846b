// The help entry editor: the text in a window, then title, subject and
// keywords, then the store; a text can come from another entry (index
// import, copied or referred to) or from a plain text file.
#include <algorithm>

#include "help/help_authoring.h"
#include "help/help_dialogs.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string cut(const std::string& text, int width) { return text.substr(0, static_cast<size_t>(std::max(width, 0))); }

// The working copy of the entry.
struct Draft {
    std::string title, subject, keyword1, keyword2, text;
};

// One row of the window between its frame sides, blank.
void clearInside(const Request& r, int row) {
    sayPair(row, r.win.left + 1, std::string(static_cast<size_t>(std::max(r.win.right - r.win.left - 1, 0)), ' '),
            r.opt.frameColour);
}

// HELPMEMO in the editor: what each key the text editor hands on does.
EditorAnswer editorKey(int code) {
    switch (code) {
        case key::Esc: return EditorAnswer::Leave;
        case key::F1:  // the imports ask before they drop the edited text
        case key::F7:
        case key::CtrlW:
        case key::F2: return EditorAnswer::KeepAndLeave;
        case key::CtrlB:  // code 2 is Ctrl+B here (reformat), never Ctrl+Right
        case key::CtrlY:
        case key::CtrlT: return EditorAnswer::Own;
        default: return EditorAnswer::Ignore;
    }
}

// HELPINDR: a text from the entry chosen in the help index, copied or
// referred to. False when nothing was taken (the draft stays as it was).
bool indexImport(Request& r, Draft& d) {
    const std::string keptFind = r.find;
    r.find.clear();
    HELPINDX(r, ListKind::Subjects);
    const std::string chosen = r.find;
    r.find = keptFind;
    if (chosen.empty() || !r.table.seek(chosen)) return false;
    d = {padded(r.table.str("HELPTITL"), 30), padded(r.table.str("HELPSUBJ"), 30), padded(r.table.str("HELPKWD1"), 20),
         padded(r.table.str("HELPKWD2"), 20), {}};
    // A chosen entry that refers to another shows that entry's text: that
    // text is the one copied or shared (its own field holds none).
    std::string owner = chosen;
    const std::string refersTo = r.table.str("HELPINDT");
    if (!isBlank(refersTo) && r.table.seek(refersTo)) owner = refersTo;
    else r.table.seek(chosen);
    d.text = trimBoth(r.table.str("HELPTEXT"));
    // A copy goes into the entry being edited (or the new one), never into
    // a second entry under the same key, which no lookup would reach.
    r.referred = HELPDLOG(r, "Copy original or Refer to original?", " Copy ", " Refer ") == 1 ? "" : trimRight(owner);
    if (r.rec) r.table.go(r.rec);
    return true;
}

// The text passes, until F2 keeps the text (true) or Esc cancels.
bool textPasses(Request& r, Draft& d) {
    const Window& w = r.win;
    const int width = w.right - w.left - 2;
    for (;;) {
        clearInside(r, w.bottom - 1);
        clearInside(r, w.top + 1);
        const bool empty = isEmptyText(d.text);
        const std::string heading = cut(empty ? "Enter message to appear in box." : "Edit message to appear in box. ", width);
        sayPair(w.top + 1, w.left + (width + 2 - static_cast<int>(heading.size())) / 2, heading, r.opt.label);
        const char* legend = empty ? "Esc=Cancel  F1=Index Import  F2=Save  F7=File Import"
                             : r.referred.empty() ? "Esc=Cancel  F2=Save  F7=File Import"
                                                  : "Esc=Cancel  F2=Save";
        sayPair(w.bottom - 1, w.left + 2, cut(legend, width), r.opt.label);
        setColour(r.opt.text);
        setCursorVisible(true);
        std::string edited = d.text;
        r.key = editText(w.top + 3, w.left + 3, w.bottom - 3, w.right - 3, edited, editorKey);
        setCursorVisible(false);
        if (r.key == key::F2 || r.key == key::CtrlW) {
            d.text = edited;
            return true;
        }
        if (r.key == key::Esc) return false;
        // The imports start from the text as the user left it, so that
        // Cancel or Append keeps the keys typed in this pass.
        d.text = edited;
        if (r.key == key::F1) {
            // A text is never thrown away without asking, nor by an index
            // import that is left with Esc.
            if (!isEmptyText(d.text) &&
                HELPDLOG(r, "Replace text with an index import?", " Cancel ", " Replace ") != 2)
                continue;
            Draft taken = d;
            if (indexImport(r, taken)) d = taken;
            continue;
        }
        if (!isEmptyText(d.text) && HELPDLOG(r, "Append text or Replace text?", " Append ", " Replace ") == 2)
            d.text.clear();
        HELPLOAD(r, d.text);
    }
}

// The locked current entry blanked and marked erased: its keys no longer
// stand in the indexes, where a unique subject would hide a later entry's.
void blankAndErase(Request& r) {
    for (const char* field : {"HELPKEY", "HELPTITL", "HELPSUBJ", "HELPKWD1", "HELPKWD2", "HELPINDT"})
        r.table.replace(field, "");
    r.table.markDeleted();
    r.table.unlock();
}

// Erases the entry being edited; false when its lock failed.
bool eraseEntry(Request& r) {
    r.table.go(r.rec);
    if (!HELPLOCK(r.table)) return false;
    blankAndErase(r);
    return true;
}

// One single field after its prompt on the prompt row; Esc puts back the
// value it had when the editor opened.
void singleField(Request& r, const std::string& prompt, const std::string& shortPrompt, std::string& value,
                 const std::string& original) {
    const Window& w = r.win;
    const int width = w.right - w.left - 2;
    clearInside(r, w.top + 1);
    const int size = static_cast<int>(value.size());
    const std::string& used = static_cast<int>(prompt.size()) + size > width ? shortPrompt : prompt;
    const int room = static_cast<int>(used.size()) + size + 2 > width ? width - static_cast<int>(used.size()) - 2 : size;
    sayPair(w.top + 1, w.left + 2, used, r.opt.label);
    setColour(r.opt.text);
    r.key = 0;
    const std::string edited = HELPREAD(r, w.top + 1, w.left + 2 + static_cast<int>(used.size()), value.substr(0, static_cast<size_t>(std::max(room, 1))));
    value = r.key == key::Esc ? original : padded(edited + value.substr(std::min(value.size(), edited.size())), value.size());
}

void singleFields(Request& r, Draft& d, const Draft& opened) {
    singleField(r, std::string(isBlank(d.title) ? "Enter" : "Edit") + " title for box: ", "Title: ", d.title, opened.title);
    if (isBlank(d.subject)) d.subject = d.title;
    singleField(r, "Edit optional index subject: ", "Index: ", d.subject, opened.subject);
    if (!r.opt.keywordSearch) return;
    if (isBlank(d.keyword1)) d.keyword1 = d.title.substr(0, 20);
    singleField(r, "Edit keyword 1 (if any): ", "Keyword 1: ", d.keyword1, opened.keyword1);
    if (!isBlank(d.keyword1) || !isBlank(d.keyword2))
        singleField(r, isBlank(d.keyword2) ? "Enter keyword 2 (if any): " : "Edit keyword 2: ", "Keyword 2: ", d.keyword2,
                    opened.keyword2);
    if (isBlank(d.keyword1) && !isBlank(d.keyword2)) {
        d.keyword1 = d.keyword2;
        d.keyword2 = std::string(20, ' ');
    }
}

// The locked entry written: key, title, subject, keywords, and the text
// into the entry that owns it. The two records are never locked at once.
void writeEntry(Request& r, const Draft& d, const std::string& key) {
    r.table.replace("HELPKEY", upperCase(key));
    r.table.replace("HELPTITL", trimBoth(d.title));
    r.table.replace("HELPSUBJ", trimBoth(d.subject));
    r.table.replace("HELPINDT", r.referred);
    r.table.replace("HELPKWD1", upperCase(d.keyword1));
    r.table.replace("HELPKWD2", upperCase(d.keyword2));
    if (!r.referred.empty()) {
        r.table.unlock();
        const bool owner = r.table.seek(padded(r.referred, kKeyWidth));
        if (owner) {
            const bool locked = HELPLOCK(r.table);
            if (locked) {
                r.table.replace("HELPTEXT", d.text);
                r.table.unlock();
                r.key = 0;
            }
            r.table.go(r.rec);
            return;
        }
        // The entry referred to is gone: the text stays with this entry,
        // which no longer refers.
        r.table.go(r.rec);
        if (!HELPLOCK(r.table)) return;
        r.table.replace("HELPINDT", "");
    }
    r.table.replace("HELPTEXT", d.text);
    r.table.unlock();
    r.key = 0;
}

// The entry stored: appended or locked, then written.
void store(Request& r, const Draft& d, const std::string& key) {
    r.key = -2;
    if (r.rec > 0) {
        r.table.go(r.rec);
        if (!HELPLOCK(r.table)) return;
        // Erased meanwhile (from the index import's list, or by another
        // user): the text goes into a new entry, never into a record that
        // no lookup reaches.
        if (r.table.deleted()) {
            r.table.unlock();
            r.rec = 0;
        }
    }
    if (r.rec > 0) return writeEntry(r, d, key);
    if (!HELPAPND(r.table)) return;
    r.rec = r.table.recno();
    try {
        writeEntry(r, d, key);
    } catch (...) {
        // A write that failed part way (a drive that filled under the text)
        // takes the new entry out again: a lookup would find it without its
        // text. The request ends as the failure says.
        const FailureHandlerScope quiet([](const Failure&) { return false; });
        r.table.go(r.rec);
        if (r.table.lockRecord()) blankAndErase(r);
        throw;
    }
}

}  // namespace

void HELPMAKE(Request& r) {
    const bool existing = r.rec > 0;
    Draft d;
    if (existing) {
        d = {padded(r.shown.title, 30), padded(r.shown.subject, 30), padded(r.shown.keyword1, 20),
             padded(r.shown.keyword2, 20), r.shown.text};
    } else {
        d = {std::string(30, ' '), std::string(30, ' '), std::string(20, ' '), std::string(20, ' '), " "};
    }
    const Draft opened = d;
    // An entry shown keeps its own key (also one browsed by keyword); a new
    // one takes the request's.
    std::string key = r.find;
    if (existing) {
        r.table.go(r.rec);
        key = r.table.str("HELPKEY");
    }
    r.win = r.opt.editor;
    HELPWOPN(r);
    divider(r.opt, r.win.top + 2, r.win.left, r.win.right);
    divider(r.opt, r.win.bottom - 2, r.win.left, r.win.right);

    const bool kept = textPasses(r, d);
    const Window& w = r.win;
    if (!kept || isEmptyText(d.text)) {
        r.key = key::Esc;
        if (kept && r.rec > 0 && !eraseEntry(r)) r.key = -2;
        closeWindow(r);
        return;
    }
    clearTypeahead();
    d.text = trimRight(d.text);
    clearInside(r, w.bottom - 1);
    sayPair(w.bottom - 1, w.left + 2, cut("Esc=Cancel  Enter=Save", w.right - w.left - 2), r.opt.label);
    clearInside(r, w.top + 1);
    singleFields(r, d, opened);
    if (r.rec == 0) {
        // Asked for every new entry: one made at an input field would
        // otherwise answer only while the cursor stands on that column.
        key = key.substr(0, 20);
        if (HELPDLOG(r, "Is HELP dependent on cursor position?", "Independent", "Dependent") == 2) key += r.position;
    }
    store(r, d, key);
    closeWindow(r);
}

}  // namespace mq::help

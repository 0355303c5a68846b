#include "help/ahelp.h"

#include <optional>

#include "help/help_authoring.h"
#include "help/help_dialogs.h"
#include "help/help_table.h"

namespace mq {
namespace {

// A failure of the help table during a request: it ends the request, and
// never reaches the program's handlers.
struct HelpTableFault {};

// The command loop: the entry, then the index or the keyword search as the
// keys ask, until a key ends the request.
void commandLoop(help::Request& r) {
    for (;;) {
        help::HELPSHOW(r);
        switch (r.key) {
            case key::F7:
                if (r.opt.keywordSearch) {
                    help::HELPKEYW(r);
                    if (r.key == key::Esc) return;
                }
                continue;
            case key::F4:
                if (r.opt.editing) {
                    help::HELPMAKE(r);
                    if (r.key == -2) return;
                }
                continue;
            case key::F1:
                help::HELPINDX(r, help::ListKind::Subjects);
                if (r.key == key::Esc) return;
                continue;
            default: return;
        }
    }
}

void serve(State& st, const help::Options& opt, const std::string& proc, int line, const std::string& var) {
    const WorkAreaGuard hostTables(st.db);
    WorkArea* free = st.db.selectFree();
    if (!free || !help::HELPOPEN(*free, help::tableFile(opt), OpenMode::Shared)) return;
    WorkArea& table = *free;
    struct Closing {
        WorkArea& table;
        ~Closing() {
            const FailureHandlerScope quiet([](const Failure&) { return false; });
            table.close();
        }
    } closing{table};
    st.HELPACTIVE = true;
    struct Inactive {
        State& st;
        ~Inactive() { st.HELPACTIVE = false; }
    } inactive{st};

    help::Request r{opt, table};
    r.row = cursorRow();
    r.col = cursorCol();
    r.hiddenCursor = !cursorVisible();
    r.helpCode = st.HELPCODE;
    const ScreenModesGuard hostScreen;
    const KeyBindingsGuard hostKeys(functionKeys());
    setInsertMode(false);
    setConsole(true);
    setCursorVisible(false);
    st.db.settings().skipErased = true;
    setEscapeEnabled(true);
    setStatusLine(false);

    const FailureHandlerScope faults([](const Failure&) -> bool { throw HelpTableFault{}; });
    try {
        if (!help::openHelpIndexes(table, opt)) return;
        const bool named = var.find_first_not_of(' ') != std::string::npos;
        r.noField = !named;
        r.position = help::positionText(r.row, r.col);
        r.find = help::helpKey(proc, named ? var : st.HELPCODE, r.position);
        r.row24 = saveRect(24, 0, 24, kCols - 1);
        if (opt.diagnostics) help::showDiagnostics(r, proc, line, var);
        commandLoop(r);
    } catch (const HelpTableFault&) {
        // The request ends; the guards put the program's screen and state back.
    }
}

}  // namespace

int AHELP(State& st, const std::string& file, double, const std::string& options,
          std::vector<std::string>& colours) {
    st.HELPACTIVE = false;
    st.HELPOPTN.reset();
    help::Options opt = help::parseOptions(file, options, colours);
    if (opt.base.empty()) return 0;
    st.HELPCODE.clear();
    st.HELPOPTN = std::move(opt);
    help::eraseLeftWorkTable();
    // A table that cannot be made now is tried again by every request.
    if (help::tableMissing(*st.HELPOPTN) && !help::createHelpTable(*st.HELPOPTN)) return -1;
    if (help::indexesMissing(*st.HELPOPTN) && !help::buildHelpIndexes(st.db, *st.HELPOPTN)) return -1;
    return 1;
}

void AHELP(State& st, const std::string& proc, int line, const std::string& var) {
    if (!st.HELPOPTN || st.HELPACTIVE) return;
    serve(st, *st.HELPOPTN, proc, line, var);
}

}  // namespace mq

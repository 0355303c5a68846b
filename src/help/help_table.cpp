#include "help/help_table.h"

#include <functional>

#include "services/screen.h"

namespace mq::help {
namespace {

// Tries op until it succeeds or the budget of five seconds is spent. Failures
// of the attempts are answered here, so none reaches the program's handlers.
bool retrying(const std::function<bool()>& op) {
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    for (double budget = 5; budget > 0; budget -= 0.5) {
        if (op()) return true;
        inkey(0.5);
    }
    return false;
}

// Names without an extension take the table services' ones.
std::string withExtension(const std::string& name, const char* ext) {
    return name.find('.') == std::string::npos ? name + ext : name;
}
std::string memoOf(const std::string& table) { return table.substr(0, table.find('.')) + ".DBT"; }

}  // namespace

const std::vector<FieldDef>& helpFields() {
    static const std::vector<FieldDef> fields{
        {"HELPKEY", 'C', 26, 0},  {"HELPTITL", 'C', 30, 0}, {"HELPTEXT", 'M', 10, 0}, {"HELPSUBJ", 'C', 30, 0},
        {"HELPKWD1", 'C', 20, 0}, {"HELPKWD2", 'C', 20, 0}, {"HELPINDT", 'C', 26, 0}, {"HELPTROW", 'N', 2, 0},
        {"HELPLCOL", 'N', 2, 0},  {"HELPNROW", 'N', 2, 0},  {"HELPNCOL", 'N', 2, 0},
    };
    return fields;
}

std::string tableFile(const Options& o) { return withExtension(o.base, ".DBF"); }
std::string indexFile(const std::string& name) { return withExtension(name, ".NTX"); }

bool tableMissing(const Options& o) { return !fileExists(tableFile(o)) || !fileExists(memoOf(o.base)); }

bool indexesMissing(const Options& o) {
    for (const std::string* name : {&o.keyIndex, &o.subjectIndex, &o.keywordIndex})
        if (!fileExists(indexFile(*name))) return true;
    return false;
}

bool createHelpTable(const Options& o) {
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    if (!createTable(tableFile(o), helpFields())) return false;
    eraseFile(indexFile(o.keyIndex));
    eraseFile(indexFile(o.subjectIndex));
    return true;
}

bool buildHelpIndexes(Workspace& ws, const Options& o) {
    const WorkAreaGuard back(ws);
    WorkArea* free = ws.selectFree();
    if (!free || !HELPOPEN(*free, tableFile(o), OpenMode::Exclusive)) return false;
    WorkArea& area = *free;
    const FailureHandlerScope quiet([](const Failure&) { return false; });
    const bool built = area.indexOn("HELPKEY", indexFile(o.keyIndex)) &&
                       area.indexOn("HELPSUBJ", indexFile(o.subjectIndex), true) &&
                       area.indexOn("HELPKWD1", indexFile(o.keywordIndex), true);
    area.close();
    return built;
}

bool HELPOPEN(WorkArea& area, const std::string& table, OpenMode mode) {
    return retrying([&] { return area.use(table, mode); });
}

bool HELPAPND(WorkArea& area) {
    return retrying([&] { return area.appendBlank(); });
}

bool HELPLOCK(WorkArea& area) {
    return retrying([&] { return area.lockRecord(); });
}

bool openHelpIndexes(WorkArea& area, const Options& o) {
    if (!area.setIndex({indexFile(o.keyIndex), indexFile(o.subjectIndex), indexFile(o.keywordIndex)})) return false;
    area.goTop();
    return true;
}

std::string trimmed(const WorkArea& area, const char* field) { return trimRight(area.str(field)); }

}  // namespace mq::help

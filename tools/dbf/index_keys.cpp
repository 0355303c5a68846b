// `index` builds an NTX index on one field; `keys` walks one in order and
// checks it against its table.
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "commands.h"
#include "services/table/ntx.h"
#include "tool_support.h"

namespace mq::dbftool {

namespace {

const FieldDef& keyField(const WorkArea& area, const std::string& name, const std::string& file) {
    int i = area.fieldIndex(name);
    if (i < 0) badArguments(file + " has no field " + name);
    return area.fields()[i];
}

// The engine gives a name without an extension ".NTX"; so does this tool.
std::string indexPathOf(const std::string& indexFile) {
    std::filesystem::path p = indexFile;
    if (!p.has_extension() && !std::filesystem::exists(p)) p += ".NTX";
    return p.string();
}

std::string describe(const Failure& f) { return f.detail.empty() ? f.info() : f.info() + " (" + f.detail + ")"; }

// Walks an open index once, printing and checking each entry against the
// table: records in range and listed once, keys ascending and equal to the
// record's own key.
class KeyCheck {
public:
    KeyCheck(WorkArea& area, const FieldDef& field, const std::string& indexFile, const std::string& file)
        : area_(area), field_(field), indexFile_(indexFile), file_(file), seen_(area.reccount() + 1, false) {}

    void walk(Ntx& ntx, std::ostream& out) {
        std::string previous;
        bool first = true;
        std::string text;
        for (bool ok = ntx.first(); ok; ok = ntx.next()) {
            const std::string& key = ntx.key();
            uint32_t r = ntx.recno();
            if (r == 0 || r > area_.reccount())
                disagree("an entry points to record " + std::to_string(r) + " of " + std::to_string(area_.reccount()));
            if (seen_[r]) disagree("record " + std::to_string(r) + " is listed twice");
            if (!first && key < previous) disagree("keys out of order at record " + std::to_string(r));
            if (!first && ntx.unique() && key == previous) disagree("the unique index holds a key twice");
            if (recordKey(r) != key) disagree("record " + std::to_string(r) + " does not carry its index key");
            seen_[r] = true;
            if (ntx.unique()) uniqueKeys_.insert(key);
            text += shownText(trimRight(key)) + '\t' + std::to_string(r) + '\n';
            if (text.size() > 1 << 16) {
                out << text;
                text.clear();
            }
            previous = key;
            first = false;
        }
        out << text;
    }

    // Every live record must be reachable: itself in a plain index, its key
    // in a unique one.
    void checkCoverage(bool unique) {
        for (uint32_t r = 1, n = area_.reccount(); r <= n; ++r) {
            area_.go(r);
            throwIfFailed(file_);
            if (area_.deleted()) continue;
            bool reached = unique ? uniqueKeys_.count(recordKey(r)) > 0 : bool(seen_[r]);
            if (!reached) disagree("record " + std::to_string(r) + " is missing");
        }
    }

private:
    std::string recordKey(uint32_t r) {
        area_.go(r);
        throwIfFailed(file_);
        return ntxKey(field_, area_.str(field_.name));
    }
    [[noreturn]] void disagree(const std::string& what) {
        damaged(indexFile_, "index disagrees with " + file_ + ": " + what);
    }

    WorkArea& area_;
    const FieldDef& field_;
    std::string indexFile_, file_;
    std::vector<bool> seen_;
    std::unordered_set<std::string> uniqueKeys_;
};

}  // namespace

void buildIndex(const std::string& file, const std::string& field, const std::string& indexFile, bool unique) {
    TableSettings settings;
    WorkArea area(1, settings);
    openTable(area, file);
    const FieldDef& f = keyField(area, field, file);
    if (f.type == 'M' || f.type == 'L') badArguments("cannot index on " + f.name + ": only C, N and D fields make keys");
    bool built = area.indexOn(f.name, hostArgument(indexFile), unique);
    throwIfFailed(indexFile);
    if (!built) damaged(indexFile, "index error");
}

void listKeys(const std::string& indexFile, const std::string& file, std::ostream& out) {
    TableSettings settings;
    WorkArea area(1, settings);
    openTable(area, file);
    std::string indexPath = indexPathOf(indexFile);
    if (!std::filesystem::exists(indexPath)) damaged(indexFile, "no such file");
    Ntx ntx;
    try {
        ntx.open(hostArgument(indexPath), false);
        ntx.verify();
        int i = area.fieldIndex(ntx.keyExpr());
        if (i < 0) damaged(indexFile, "index key " + ntx.keyExpr() + " is not a field of " + file);
        const FieldDef& f = area.fields()[i];
        if (ntx.keySize() != static_cast<int>(ntxKey(f, std::string(f.len, ' ')).size()))
            damaged(indexFile, "index file corrupted (key size " + std::to_string(ntx.keySize()) +
                                   " does not match field " + f.name + ")");
        KeyCheck check(area, f, indexFile, file);
        check.walk(ntx, out);
        check.checkCoverage(ntx.unique());
    } catch (const FailureError& e) {
        damaged(indexFile, describe(e.failure));
    }
}

}  // namespace mq::dbftool

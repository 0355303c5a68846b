// Whole-file work on a work area's table: pack, reindex and building an
// index. New files are written beside the old ones and put in place whole.
#include <optional>

#include "services/table/locks.h"
#include "services/table/table_writer.h"
#include "services/table/work_area_impl.h"

namespace mq {
namespace fs = std::filesystem;

void WorkArea::Impl::buildIndex(const fs::path& path, const std::string& keyExpr, int field, bool unique, Dbf& from) {
    const FieldDef& f = from.fields()[static_cast<size_t>(field)];
    const size_t off = static_cast<size_t>(from.offset(field));
    uint32_t n = 0;
    Ntx::build(path, keyExpr, keySizeOf(f), f.type == 'N' ? f.dec : 0, unique, [&](NtxEntry& e) {
        if (n >= from.count()) return false;
        ++n;
        ntxKey(f, std::string_view(from.record(n) + off, static_cast<size_t>(f.len)), e.key);
        e.recno = n;
        return true;
    });
}

void WorkArea::Impl::rebuildIndexesWith(TableWriter& out, Dbf& rewritten) {
    for (const auto& slot : indexes) {
        const fs::path tmp = io::tempBeside(slot->host);
        out.alsoReplace(tmp, slot->host);
        buildIndex(tmp, slot->ntx.keyExpr(), slot->field, slot->ntx.unique(), rewritten);
    }
}

void WorkArea::Impl::commitRewrite(TableWriter& out, const char* model) {
    // The new table is opened and locked as this area holds the old one
    // (to itself for the rewrite, and the file lock if taken) before it is
    // put in place: no other program finds the table free to lock in
    // between, and the work that follows under the file lock is not refused.
    Dbf placed;
    std::string why;
    if (!placed.open(out.tempFile(), true, &why)) fail(FailureKind::OpenError, model, {}, why);
    const int fd = placed.file().fd();
    if (!locks::take(fd, locks::Write, locks::kOpenByte) ||
        (fileLocked && !locks::take(fd, locks::Write, locks::kFileStart, locks::kFileLength)))
        fail(FailureKind::ExclusiveRequired, model, {}, "another program holds a lock on the new table");
    rebuildIndexesWith(out, placed);
    try {
        out.commit();
    } catch (...) {
        // A journaled replacement is finished at the next open whatever
        // happened here: the old files must take no more changes. That open
        // goes by name, so the new table's locks are let go first.
        placed.abandon();
        if (out.journaled()) reopenAfterReplace();
        throw;
    }
    placed.file().renamed(host);
    reopenAfterReplace(&placed);
}

namespace {
// Closes the indexes, runs rebuild, and opens them again as they were.
void withIndexesClosed(WorkArea::Impl& a, const std::function<void()>& rebuild) {
    std::vector<std::string> names;
    for (const auto& slot : a.indexes) names.push_back(slot->given);
    const int keepOrder = a.order;
    a.closeIndexes();
    try {
        rebuild();
    } catch (...) {
        a.openIndexes(names);
        a.order = keepOrder;
        throw;
    }
    a.openIndexes(names);
    a.order = keepOrder;
}
}  // namespace

bool WorkArea::pack() {
    Impl& a = *impl_;
    return guarded("PACK", a.given, [&] {
        a.requireTable("PACK");
        a.commit();
        a.flushTable();
        const ExclusiveUse exclusive(a, "PACK");
        {
            // Memo blocks stay where they are: the packed records still name them.
            TableWriter out(a.host, fs::path(), a.dbf.fields(), a.dbf.codePageMark());
            for (uint32_t n = 1; n <= a.dbf.count(); ++n) {
                const char* rec = a.dbf.record(n);
                if (rec[0] != '*') out.add(rec, nullptr);
            }
            out.finish();
            a.commitRewrite(out, "PACK");
        }
    });
}

bool WorkArea::reindex() {
    Impl& a = *impl_;
    return guarded("REINDEX", a.given, [&] {
        a.requireTable("REINDEX");
        a.commit();
        const ExclusiveUse exclusive(a, "REINDEX");
        struct Rebuild {
            fs::path host;
            std::string key;
            int field;
            bool unique;
        };
        std::vector<Rebuild> rebuilds;
        for (const auto& slot : a.indexes)
            rebuilds.push_back({slot->host, slot->ntx.keyExpr(), slot->field, slot->ntx.unique()});
        withIndexesClosed(a, [&] {
            for (const auto& s : rebuilds) a.buildIndex(s.host, s.key, s.field, s.unique, a.dbf);
        });
        a.top();
    });
}

bool WorkArea::indexOn(std::string_view field, std::string_view indexPath, bool unique) {
    Impl& a = *impl_;
    return guarded("INDEX", indexPath, [&] {
        a.requireTable("INDEX");
        a.commit();
        const int i = a.fieldOrFail(field, "INDEX");
        const FieldDef& f = a.dbf.fields()[static_cast<size_t>(i)];
        if (f.type == 'M') throw FailureError({FailureKind::TypeMismatch, "INDEX", std::string(indexPath), f.name});
        const std::string name = withExtension(indexPath, ".NTX");
        const fs::path host = hostOrFail(name, "INDEX");
        // The new index is a new file: whoever has the old one open would go
        // on with a file that is no longer the index.
        std::error_code ec;
        std::optional<ExclusiveUse> exclusive;
        if (fs::exists(host, ec)) exclusive.emplace(a, "INDEX");
        a.dbf.refreshCount();  // records others appended belong in the new index
        a.closeIndexes();
        a.buildIndex(host, f.name, i, unique, a.dbf);
        a.openIndexes({std::string(indexPath)});
        a.top();
    });
}

}  // namespace mq

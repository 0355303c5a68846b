// Bulk work between tables: copying, sorting and appending, and creating
// tables from field lists.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <system_error>

#include "services/table/field_codec.h"
#include "services/table/locks.h"
#include "services/table/replace_set.h"
#include "services/table/table_writer.h"
#include "services/table/work_area_impl.h"

namespace mq {
namespace fs = std::filesystem;

namespace {
struct Target {
    fs::path table, memo;
};

Target targetOf(std::string_view path, const char* model) {
    const std::string name = withExtension(path, ".DBF");
    return {hostOrFail(name, model), hostOrFail(memoName(name), model)};
}

// A new table goes in place of one of that name: whoever is using that one
// would go on reading and writing a file that is no longer the table.
void commitOverUnused(TableWriter& out, const Target& t, const char* model, std::string_view path) {
    if (locks::usedElsewhere(t.table.c_str()))
        throw FailureError({FailureKind::ExclusiveRequired, model, std::string(path), "another program is using the table"});
    out.commit();
}

}  // namespace

bool WorkArea::copyTo(std::string_view path) {
    Impl& a = *impl_;
    return guarded("COPY", path, [&] {
        a.requireTable("COPY");
        a.commit();
        const Target t = targetOf(path, "COPY");
        KeepPosition keep(a);
        TableWriter out(t.table, t.memo, a.dbf.fields(), a.dbf.codePageMark());
        for (a.top(); !a.eof; a.skip(1)) out.add(a.rec(), &a.dbt);
        out.finish();
        commitOverUnused(out, t, "COPY", path);
    });
}

namespace {
// The record numbers of the visible records (every record when all is set)
// sorted on the listed fields, ascending, first field first; equal keys keep
// record order. Only the keys and record numbers are held in memory.
std::vector<uint32_t> sortedRecords(WorkArea::Impl& a, const std::vector<std::string>& fields, bool all) {
    std::vector<int> keys;
    size_t keyLen = 0;
    for (const auto& name : fields) {
        const int i = a.fieldOrFail(name, "SORT");
        keys.push_back(i);
        keyLen += static_cast<size_t>(a.dbf.fields()[static_cast<size_t>(i)].len);
    }
    const size_t entry = keyLen + sizeof(uint32_t);
    std::vector<char> table;
    table.reserve(static_cast<size_t>(a.dbf.count()) * entry);  // never more than every record
    auto take = [&](uint32_t recno, const char* rec) {
        const size_t at = table.size();
        table.resize(at + entry);
        char* p = table.data() + at;
        for (int i : keys) {
            const auto& f = a.dbf.fields()[static_cast<size_t>(i)];
            const std::string_view bytes(rec + a.dbf.offset(i), static_cast<size_t>(f.len));
            const std::string k = f.type == 'N' ? ntxKey(f, bytes) : std::string(bytes);
            std::memcpy(p, k.data(), std::min(k.size(), static_cast<size_t>(f.len)));
            p += f.len;
        }
        std::memcpy(p, &recno, sizeof(uint32_t));
    };
    if (all) {
        for (uint32_t n = 1; n <= a.dbf.count(); ++n) take(n, a.dbf.record(n));
    } else {
        KeepPosition keep(a);
        for (a.top(); !a.eof; a.skip(1)) take(a.recno, a.rec());
    }
    std::vector<uint32_t> order(table.size() / entry);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return std::memcmp(&table[x * entry], &table[y * entry], keyLen) < 0;
    });
    for (uint32_t& i : order) std::memcpy(&i, &table[i * entry + keyLen], sizeof i);
    return order;
}
}  // namespace

bool WorkArea::sortTo(std::string_view path, const std::vector<std::string>& fields) {
    Impl& a = *impl_;
    return guarded("SORT", path, [&] {
        a.requireTable("SORT");
        a.commit();
        const Target t = targetOf(path, "SORT");
        const std::vector<uint32_t> order = sortedRecords(a, fields, false);
        TableWriter out(t.table, t.memo, a.dbf.fields(), a.dbf.codePageMark());
        for (uint32_t r : order) out.add(a.dbf.record(r), &a.dbt);
        out.finish();
        commitOverUnused(out, t, "SORT", path);
    });
}

bool WorkArea::sortInPlace(const std::vector<std::string>& fields) {
    Impl& a = *impl_;
    return guarded("SORT", a.given, [&] {
        a.requireTable("SORT");
        a.commit();
        a.flushTable();
        const ExclusiveUse exclusive(a, "SORT");
        {
            const std::vector<uint32_t> order = sortedRecords(a, fields, true);
            // Memo blocks stay where they are: the sorted records still name them.
            TableWriter out(a.host, fs::path(), a.dbf.fields(), a.dbf.codePageMark());
            for (uint32_t r : order) out.add(a.dbf.record(r), nullptr);
            out.finish();
            a.commitRewrite(out, "SORT");
        }
    });
}

namespace {
// A field of one table carried into a field of another by name. A memo text
// is written through intoTarget, which names the target table when the
// write fails.
template <class IntoTarget>
void carryField(const FieldDef& to, char* dst, const FieldDef& from, std::string_view src, const Dbt* srcMemo,
                Dbt* dstMemo, IntoTarget&& intoTarget) {
    if (to.type == 'M') {
        std::string text;
        if (from.type == 'M') {
            const long block = memoBlock(src);
            if (block > 0 && srcMemo) srcMemo->read(static_cast<uint32_t>(block), text);
        } else {
            text = std::string(src);
        }
        std::memset(dst, ' ', 10);
        if (!text.empty() && dstMemo) {
            uint32_t block = 0;
            intoTarget([&] { block = dstMemo->write(text); });
            const std::string n = std::to_string(block);
            std::memcpy(dst + 10 - n.size(), n.data(), n.size());
        }
        return;
    }
    if (to.type == 'N') {
        auto n = codec::formatNumber(codec::parseNumber(src), to.len, to.dec);
        if (!n) throw FailureError({FailureKind::FieldNumericOverflow, "APPEND", {}, to.name});
        std::memcpy(dst, n->data(), static_cast<size_t>(to.len));
        return;
    }
    if (to.type != 'C' && from.type != to.type) return;  // D and L take only their own kind
    if (from.type == 'N') {
        while (!src.empty() && src.front() == ' ') src.remove_prefix(1);
    }
    codec::putText(dst, to.len, from.type == 'M' ? std::string_view() : src);
}

// Runs the part of an append from another table that holds the append lock.
// A failure gives the lock back before it is reported, so that other
// programs append while the user is asked, once what came in is on the disk
// (records that could not be written keep it: others would take their
// numbers); the failure on its way out is the one reported.
template <class Op>
void holdingAppendLock(WorkArea::Impl& a, Op&& op) {
    auto giveBack = [&] {
        if (!a.holdingHeader) return;
        try {
            a.commit();
        } catch (const FailureError&) {
        } catch (const std::system_error&) {
        }
    };
    try {
        op();
    } catch (const FailureError&) {
        giveBack();
        throw;
    } catch (const std::system_error&) {
        giveBack();
        throw;
    }
}
}  // namespace

bool WorkArea::appendFrom(std::string_view path) {
    Impl& a = *impl_;
    // Records already written stay in the table when a write fails (a full
    // disk): a retry goes on after them instead of appending them twice.
    uint32_t carried = 0;
    // A write that fails names this table, whose drive it is that filled or
    // refused it; a read of the older table names that one.
    auto intoThis = [&](auto&& write) {
        try {
            write();
        } catch (const std::system_error& e) {
            failFromSystem(e, "APPEND", a.given);
        }
    };
    bool appended = false;
    a.settings.inUse = false;
    return guarded("APPEND", path, [&] {
        a.requireTable("APPEND");
        intoThis([&] { a.commit(); });
        const std::string name = withExtension(path, ".DBF");
        Dbf src;
        Dbt srcMemo;
        std::string why;
        if (!src.open(hostOrFail(name, "APPEND"), false, &why))
            throw FailureError({FailureKind::OpenError, "APPEND", std::string(path), why});
        if (!locks::take(src.file().fd(), locks::Read, locks::kOpenByte)) {
            a.settings.inUse = true;
            throw FailureError({FailureKind::OpenError, "APPEND", std::string(path), "in use by another program"});
        }
        if (src.hasMemo()) {
            const auto memo = hostPath(memoName(name));
            if (!memo || !srcMemo.open(*memo, false, &why))
                throw FailureError({FailureKind::OpenError, "APPEND", memoName(name), why});
        }
        std::vector<std::pair<int, int>> pairs;  // (target field, source field)
        for (size_t i = 0; i < a.dbf.fields().size(); ++i)
            if (int j = src.fieldIndex(a.dbf.fields()[i].name); j >= 0) pairs.emplace_back(static_cast<int>(i), j);
        // A number too wide for its field stops the append before any record
        // is written, so a failed import never leaves half its records behind.
        for (uint32_t n = 1; n <= src.count(); ++n) {
            const char* from = src.record(n);
            for (auto [i, j] : pairs) {
                const auto& to = a.dbf.fields()[static_cast<size_t>(i)];
                const auto& fs = src.fields()[static_cast<size_t>(j)];
                if (to.type == 'N' &&
                    !codec::formatNumber(codec::parseNumber(std::string_view(from + src.offset(j),
                                                                             static_cast<size_t>(fs.len))),
                                         to.len, to.dec))
                    throw FailureError({FailureKind::FieldNumericOverflow, "APPEND", std::string(path), to.name});
            }
        }
        std::string rec;
        if (!a.holdHeader()) {
            // Before any record is in, the caller tries again from the start;
            // after a Retry past a failure, a new start would append the
            // records already in a second time.
            if (carried == 0) return;
            throw FailureError({FailureKind::LockRequired, "APPEND", a.given, "another program is appending"});
        }
        holdingAppendLock(a, [&] {
            intoThis([&] { a.beginChange(); });
            intoThis([&] { a.finishPendingKeys(); });  // the record a failed attempt wrote last
            for (uint32_t n = carried + 1; n <= src.count(); ++n) {
                const char* from = src.record(n);
                rec = a.blank;
                rec[0] = from[0] == '*' ? '*' : ' ';
                for (auto [i, j] : pairs) {
                    const auto& fs = src.fields()[static_cast<size_t>(j)];
                    carryField(a.dbf.fields()[static_cast<size_t>(i)], rec.data() + a.dbf.offset(i), fs,
                               std::string_view(from + src.offset(j), static_cast<size_t>(fs.len)),
                               srcMemo.isOpen() ? &srcMemo : nullptr, a.dbt.isOpen() ? &a.dbt : nullptr, intoThis);
                }
                const uint32_t at = a.dbf.count() + 1;
                intoThis([&] { a.dbf.write(at, rec.data()); });
                carried = n;
                intoThis([&] { a.indexAppended(at, rec.data()); });
            }
            intoThis([&] { a.commit(); });
        });
        a.eof = a.bof = false;
        a.bottom();
        appended = true;
    }) && appended;
}

// --- creating tables ----------------------------------------------------

namespace {
bool createWith(std::string_view path, std::vector<FieldDef> fields, const std::vector<std::string>& records) {
    return guarded("CREATE", path, [&] {
        for (auto& f : fields) {
            f.name = codec::upper(f.name);
            f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
            if (f.type == 'M') f.len = 10;
            if (f.type == 'D') f.len = 8;
            if (f.type == 'L') f.len = 1;
        }
        std::string why;
        if (!Dbf::checkFields(fields, &why)) throw FailureError({FailureKind::OpenError, "CREATE", std::string(path), why});
        const Target t = targetOf(path, "CREATE");
        TableWriter out(t.table, t.memo, fields);
        for (const auto& rec : records) out.add(rec.data(), nullptr);
        out.finish();
        out.commit();
    });
}

const std::vector<FieldDef>& fieldListLayout() {
    static const std::vector<FieldDef> layout{
        {"FIELD_NAME", 'C', 10, 0}, {"FIELD_TYPE", 'C', 1, 0}, {"FIELD_LEN", 'N', 3, 0}, {"FIELD_DEC", 'N', 3, 0}};
    return layout;
}
}  // namespace

bool createTable(std::string_view path, const std::vector<FieldDef>& fields) { return createWith(path, fields, {}); }

bool createFieldListTable(std::string_view path, const std::vector<FieldDef>& fields) {
    std::vector<std::string> records;
    for (const auto& f : fields) {
        std::string rec(18, ' ');
        codec::putText(&rec[1], 10, codec::upper(f.name));
        rec[11] = f.type;
        const auto len = codec::formatNumber(f.len, 3, 0), dec = codec::formatNumber(f.dec, 3, 0);
        if (!len || !dec) {
            Failure failure{FailureKind::FieldNumericOverflow, "CREATE", std::string(path), f.name};
            dispatchFailure(failure);
            return false;
        }
        std::memcpy(&rec[12], len->data(), 3);
        std::memcpy(&rec[15], dec->data(), 3);
        records.push_back(rec);
    }
    return createWith(path, fieldListLayout(), records);
}

bool createFromFieldList(std::string_view path, std::string_view fieldListPath) {
    std::vector<FieldDef> fields;
    const bool read = guarded("CREATE", fieldListPath, [&] {
        fields.clear();
        Dbf list;
        std::string why;
        if (!list.open(hostOrFail(withExtension(fieldListPath, ".DBF"), "CREATE"), false, &why))
            throw FailureError({FailureKind::OpenError, "CREATE", std::string(fieldListPath), why});
        const int name = list.fieldIndex("FIELD_NAME"), type = list.fieldIndex("FIELD_TYPE"),
                  len = list.fieldIndex("FIELD_LEN"), dec = list.fieldIndex("FIELD_DEC");
        if (name < 0 || type < 0 || len < 0 || dec < 0)
            throw FailureError({FailureKind::OpenError, "CREATE", std::string(fieldListPath), "not a field list"});
        auto at = [&](const char* rec, int i) {
            return std::string_view(rec + list.offset(i), static_cast<size_t>(list.fields()[static_cast<size_t>(i)].len));
        };
        for (uint32_t n = 1; n <= list.count(); ++n) {
            const char* rec = list.record(n);
            if (rec[0] == '*') continue;
            FieldDef f;
            f.name = std::string(at(rec, name));
            while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
            f.type = at(rec, type).empty() ? 'C' : at(rec, type)[0];
            f.len = static_cast<int>(codec::parseNumber(at(rec, len)));
            f.dec = static_cast<int>(codec::parseNumber(at(rec, dec)));
            fields.push_back(f);
        }
    });
    return read && createWith(path, fields, {});
}

bool verifyTableFile(std::string_view path, std::string* why) {
    std::string reason;
    auto bad = [&](std::string what) {
        if (why) *why = std::move(what);
        return false;
    };
    auto host = hostPath(path);
    if (!host) return bad("drive not ready");
    try {
        settleBeforeReading(*host);  // the files as an open finds them
    } catch (const std::system_error& e) {
        return bad(e.what());
    }
    Dbf dbf;
    if (!dbf.open(*host, false, &reason)) return bad(reason);
    Dbt dbt;
    if (dbf.hasMemo()) {
        auto memo = hostPath(memoName(path));
        if (!memo || !dbt.open(*memo, false, &reason)) return bad("memo file: " + reason);
    }
    std::string text;
    try {
        for (uint32_t n = 1; n <= dbf.count(); ++n) {
            const char* rec = dbf.record(n);
            for (size_t i = 0; i < dbf.fields().size(); ++i) {
                if (dbf.fields()[i].type != 'M') continue;
                const long block = memoBlock(std::string_view(rec + dbf.offset(static_cast<int>(i)), 10));
                if (block < 0 || (block > 0 && !dbt.read(static_cast<uint32_t>(block), text)))
                    return bad("record " + std::to_string(n) + ": memo block past the end");
            }
        }
    } catch (const FailureError& e) {
        return bad(e.failure.detail);
    }
    return true;
}

}  // namespace mq

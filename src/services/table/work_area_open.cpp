// Opening and closing a work area's table, memo file and indexes.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "services/table/field_codec.h"
#include "services/table/locks.h"
#include "services/table/replace_set.h"
#include "services/table/work_area_impl.h"

namespace mq {
namespace fs = std::filesystem;

std::string withExtension(std::string_view name, std::string_view ext) {
    std::string out(name);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    const size_t slash = out.find_last_of("/\\:");
    const size_t dot = out.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) out += ext;
    return out;
}

fs::path linkedFile(const fs::path& host) {
    std::error_code ec;
    if (!fs::is_symlink(host, ec)) return host;
    const fs::path target = fs::canonical(host, ec);
    return ec ? host : target;
}

fs::path hostOrFail(std::string_view name, const char* model) {
    auto host = hostPath(name);
    if (!host) throw FailureError({FailureKind::OpenError, model, std::string(name), "drive not ready"});
    return linkedFile(*host);
}

int keySizeOf(const FieldDef& f) { return f.type == 'D' ? 8 : f.len; }

void failFromSystem(const std::system_error& e, const char* model, std::string_view file) {
    // A full disk is no missing file: the user needs to hear which it is.
    const int code = e.code().value();
    const bool full = e.code().category() == std::generic_category() && (code == ENOSPC || code == EDQUOT);
    Failure f{full ? FailureKind::DiskFull : FailureKind::OpenError, model, std::string(file), e.what()};
    f.error = code;
    throw FailureError(std::move(f));
}

void WorkArea::Impl::fail(FailureKind kind, const char* model, std::string file, std::string detail) const {
    throw FailureError({kind, model, file.empty() ? given : std::move(file), std::move(detail)});
}

void WorkArea::Impl::requireTable(const char* model) const {
    if (!isOpen()) throw FailureError({FailureKind::DatabaseRequired, model, {}, {}});
}

int WorkArea::Impl::fieldOrFail(std::string_view name, const char* model) const {
    const int i = dbf.fieldIndex(name);
    if (i < 0) throw FailureError({FailureKind::UndefinedIdentifier, model, given, std::string(name)});
    return i;
}

std::string_view WorkArea::Impl::bytes(int field) {
    const size_t off = static_cast<size_t>(dbf.offset(field));
    const size_t len = static_cast<size_t>(dbf.fields()[static_cast<size_t>(field)].len);
    return {shown(off + len) + off, len};
}

void WorkArea::Impl::openTable(std::string_view path, OpenMode how) {
    // The in-use flag tells about this open alone: a record or append lock
    // refused earlier must not make a missing file pass for one in use.
    settings.inUse = false;
    const std::string name = withExtension(path, ".DBF");
    const fs::path file = hostOrFail(name, "USE");
    settleBeforeReading(file);
    std::string why;
    const bool writable = ::access(file.c_str(), W_OK) == 0;
    errno = 0;
    if (!dbf.open(file, writable, &why)) {
        Failure f{FailureKind::OpenError, "USE", std::string(path), why};
        // A file that opened but holds no table (empty, cut short, garbled)
        // is told apart from one that is not there.
        f.error = errno != 0 ? errno : EBADMSG;
        throw FailureError(std::move(f));
    }
    if (!locks::take(dbf.file().fd(), how == OpenMode::Shared ? locks::Read : locks::Write, locks::kOpenByte)) {
        dbf.close();
        settings.inUse = true;
        throw FailureError({FailureKind::OpenError, "USE", std::string(path), "in use by another program"});
    }
    adoptTable(path, file, how);
}

void WorkArea::Impl::adoptTable(std::string_view path, const fs::path& file, OpenMode how) {
    const std::string name = withExtension(path, ".DBF");
    std::string why;
    if (dbf.hasMemo()) {
        const std::string memo = memoName(name);
        auto memoFile = hostPath(memo);
        if (memoFile) memoFile = linkedFile(*memoFile);
        // A table that cannot be written keeps its memo texts readable.
        if (!memoFile || !dbt.open(*memoFile, dbf.writable(), &why)) {
            dbf.close();
            throw FailureError({FailureKind::OpenError, "USE", memo, memoFile ? why : "drive not ready"});
        }
    }
    given = std::string(path);
    host = file;
    mode = how;
    blank = dbf.blankRecord();
    order = 0;
    try {
        recover();
        top();
    } catch (...) {
        // A repair that failed (no room for the rebuilt index) leaves the
        // table closed and its change mark in place for the next open to
        // repair it; closing would take the mark for a finished session.
        abandonTable();
        throw;
    }
}

void WorkArea::Impl::recover() {
    if (!dbf.writable()) return;
    std::vector<fs::path> listed;
    if (!mark.takeStale(host, listed)) return;
    // Records past the stored count were never counted as stored; a count
    // past the file's end is cut to the records there.
    dbf.rewriteHeader(mode == OpenMode::Shared);
    for (const auto& index : listed) {
        std::error_code ec;
        if (!fs::exists(index, ec)) continue;
        std::string key;
        bool unique = false;
        try {
            Ntx old;
            old.open(index, false);
            key = old.keyExpr();
            unique = old.unique();
        } catch (const FailureError&) {
            continue;  // a key that cannot be read: opening the index reports it
        }
        std::string name = key;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        const int field = dbf.fieldIndex(name);
        if (field < 0 || dbf.fields()[static_cast<size_t>(field)].type == 'M') continue;
        buildIndex(index, key, field, unique, dbf);
    }
    dbf.file().sync();
    mark.finish();
}

void WorkArea::Impl::beginChange() {
    if (!dbf.writable()) throw std::system_error(EACCES, std::generic_category(), host.string());
    if (mark.held() && markListsIndexes) return;
    markListsIndexes = false;  // until the mark is written listing them
    std::vector<fs::path> open;
    for (const auto& slot : indexes) open.push_back(slot->host);
    mark.hold(host, open);
    markListsIndexes = true;
}

void WorkArea::Impl::finishChanges() {
    if (!mark.held()) return;
    for (const auto& slot : indexes)
        if (slot->ntx.damaged()) return;  // left marked: the next open builds it again
    for (auto& slot : indexes) slot->ntx.sync();
    if (dbt.isOpen()) dbt.sync();
    dbf.file().sync();
    mark.finish();
}

// After a whole-file rewrite the table file is a new one: open it again with
// the same indexes and locks.
void WorkArea::Impl::reopenAfterReplace(Dbf* placed) {
    std::vector<std::string> names;
    for (const auto& slot : indexes) names.push_back(slot->given);
    const int keepOrder = order;
    const std::string keepName = given;
    const fs::path keepHost = host;
    const OpenMode keepMode = mode;
    const bool keepFileLock = fileLocked;  // on the placed file: commitRewrite() took it there
    const bool keepAlone = alone;          // likewise the open mark, for this area alone
    Filter keepFilter = filter;
    // The table and every open index are new files, already on the disk; the
    // old ones' unwritten pages are worthless, so they are let go, not synced
    // (after a pack of a large table that is most of its pages). The memo file
    // is the same one and is synced before the session mark goes.
    if (dbt.isOpen()) dbt.sync();
    mark.finish();
    abandonTable();
    if (placed) {
        dbf = std::move(*placed);
        adoptTable(keepName, keepHost, keepMode);
        fileLocked = keepFileLock;
        alone = keepAlone;
    } else {
        openTable(keepName, keepMode);
    }
    filter = std::move(keepFilter);
    if (!names.empty()) openIndexes(names);
    order = std::min<int>(keepOrder, static_cast<int>(indexes.size()));
    top();
}

void WorkArea::Impl::openIndexes(const std::vector<std::string>& paths) {
    closeIndexes();
    markListsIndexes = false;
    try {
        for (const auto& given : paths) {
            auto slot = std::make_unique<IndexSlot>();
            slot->given = given;
            slot->host = hostOrFail(withExtension(given, ".NTX"), "SET INDEX");
            try {
                // A read-only table or index file is still read through its index.
                slot->ntx.open(slot->host, dbf.writable() && ::access(slot->host.c_str(), W_OK) == 0);
            } catch (FailureError& e) {
                e.failure.file = given;
                if (e.failure.model.empty()) e.failure.model = "SET INDEX";
                throw;
            }
            std::string key = slot->ntx.keyExpr();
            while (!key.empty() && key.back() == ' ') key.pop_back();
            while (!key.empty() && key.front() == ' ') key.erase(0, 1);
            slot->field = dbf.fieldIndex(key);
            if (slot->field < 0)
                throw FailureError({FailureKind::IndexCorrupted, "SET INDEX", given, "key " + key + " is not a field"});
            const auto& f = dbf.fields()[static_cast<size_t>(slot->field)];
            if (f.type == 'M' || slot->ntx.keySize() != keySizeOf(f))
                throw FailureError({FailureKind::IndexCorrupted, "SET INDEX", given, "key size does not match the field"});
            indexes.push_back(std::move(slot));
        }
    } catch (...) {
        closeIndexes();
        throw;
    }
    order = indexes.empty() ? 0 : 1;
    cursorSynced = false;
}

void WorkArea::Impl::closeIndexes() {
    for (auto& slot : indexes) slot->ntx.flush();
    for (auto& slot : indexes) slot->ntx.abandon();
    indexes.clear();
    order = 0;
    cursorSynced = false;
}

void WorkArea::Impl::closeTable() {
    if (!isOpen()) return;
    commit();
    for (auto& slot : indexes) slot->ntx.flush();
    flushTable();
    finishChanges();
    abandonTable();  // nothing is left to write
}

void WorkArea::Impl::abandonTable() {
    for (auto& slot : indexes) slot->ntx.abandon();
    indexes.clear();
    order = 0;
    cursorSynced = false;
    mark.abandon();
    dbt.close();
    dbf.abandon();  // closing the descriptor drops every lock it held
    lockedRecords.clear();
    fileLocked = false;
    alone = false;
    holdingHeader = false;
    unindexed.clear();
    keysPending = 0;
    filter = nullptr;
    recno = 0;
    eof = bof = true;
    found = false;
    curBytes = nullptr;
    unread = 0;
    dirty = false;
}

void WorkArea::Impl::takeExclusive(const char* model) {
    if (mode == OpenMode::Exclusive) return;
    const int fd = dbf.file().fd();
    if (!locks::take(fd, locks::Write, locks::kOpenByte))
        fail(FailureKind::ExclusiveRequired, model, {}, "another program has the table open");
    // Other xBase programs do not mark their open, but they hold a record,
    // the header or the whole file locked while they change it.
    if (locks::changingElsewhere(fd)) {
        locks::take(fd, locks::Read, locks::kOpenByte);
        fail(FailureKind::ExclusiveRequired, model, {}, "another program holds a lock on the table");
    }
    // Records others appended before the table became this one's alone are
    // part of what is rewritten.
    dbf.refreshCount();
}

void WorkArea::Impl::dropExclusive() {
    if (mode == OpenMode::Shared && isOpen() && !alone) locks::take(dbf.file().fd(), locks::Read, locks::kOpenByte);
}

// --- the public face ----------------------------------------------------

WorkArea::WorkArea(int number, TableSettings& settings) : impl_(std::make_unique<Impl>(*this, number, settings)) {}

WorkArea::~WorkArea() {
    try {
        impl_->closeTable();
    } catch (...) {
        impl_->abandonTable();
    }
}

int WorkArea::number() const { return impl_->number; }

bool WorkArea::use(std::string_view path, OpenMode mode) {
    close();
    return guarded("USE", path, [&] { impl_->openTable(path, mode); });
}

bool WorkArea::setIndex(const std::vector<std::string>& paths) {
    return guarded("SET INDEX", paths.empty() ? std::string_view{} : std::string_view(paths.front()), [&] {
        impl_->requireTable("SET INDEX");
        impl_->commit();
        impl_->openIndexes(paths);
        impl_->refreshShared();  // the records the new list's entries may name
        impl_->top();
    });
}

bool WorkArea::setOrder(int position) {
    if (!impl_->isOpen() || position < 0 || position > static_cast<int>(impl_->indexes.size())) return false;
    guarded("SET ORDER", impl_->given, [&] { impl_->commit(); });
    impl_->order = position;
    impl_->cursorSynced = false;
    return true;
}

int WorkArea::order() const { return impl_->order; }

void WorkArea::close() {
    // Given up, what could not be written is dropped; the session mark left
    // behind has the next open build the indexes again from the table.
    if (!guarded("CLOSE", impl_->given, [&] { impl_->closeTable(); })) impl_->abandonTable();
}

bool WorkArea::used() const { return impl_->isOpen(); }
std::string WorkArea::path() const { return impl_->isOpen() ? impl_->given : std::string(); }

// --- asking ---------------------------------------------------------------

uint32_t WorkArea::recno() const { return impl_->isOpen() ? impl_->recno : 0; }
uint32_t WorkArea::reccount() const { return impl_->isOpen() ? impl_->dbf.count() : 0; }
bool WorkArea::eof() const { return impl_->eof; }
bool WorkArea::bof() const { return impl_->bof; }
bool WorkArea::found() const { return impl_->found; }
bool WorkArea::deleted() const { return impl_->isOpen() && (impl_->curBytes || impl_->unread) && impl_->shown(1)[0] == '*'; }
int WorkArea::recordSize() const { return impl_->isOpen() ? impl_->dbf.recordSize() : 0; }
int WorkArea::headerSize() const { return impl_->isOpen() ? impl_->dbf.headerSize() : 0; }

const std::vector<FieldDef>& WorkArea::fields() const {
    static const std::vector<FieldDef> none;
    return impl_->isOpen() ? impl_->dbf.fields() : none;
}

int WorkArea::fieldIndex(std::string_view name) const { return impl_->isOpen() ? impl_->dbf.fieldIndex(name) : -1; }

std::string_view WorkArea::strView(int field) const {
    if (!impl_->isOpen() || field < 0 || field >= static_cast<int>(impl_->dbf.fields().size())) return {};
    return impl_->bytes(field);
}

std::string_view WorkArea::strView(std::string_view field) const { return strView(fieldIndex(field)); }

std::string WorkArea::str(std::string_view field) const {
    const int i = fieldIndex(field);
    if (i < 0) return {};
    const std::string_view stored = impl_->bytes(i);
    if (impl_->dbf.fields()[static_cast<size_t>(i)].type != 'M') return std::string(stored);
    std::string text;
    guarded("MEMO", memoName(impl_->given), [&] {
        const long block = memoBlock(stored);
        if (block < 0 || (block > 0 && !impl_->dbt.read(static_cast<uint32_t>(block), text)))
            throw FailureError({FailureKind::OpenError, "MEMO", memoName(impl_->given), "memo block past the end"});
    });
    return text;
}

double storedNumber(std::string_view stored) { return codec::parseNumber(stored); }
double WorkArea::num(std::string_view field) const { return codec::parseNumber(strView(field)); }
double WorkArea::num(int field) const { return codec::parseNumber(strView(field)); }
bool WorkArea::logical(std::string_view field) const { return codec::parseLogical(strView(field)); }

}  // namespace mq

// The inside of a work area, shared by the files that implement it.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "services/table.h"
#include "services/table/dbf.h"
#include "services/table/dbt.h"
#include "services/table/ntx.h"
#include "services/table/session_mark.h"

namespace mq {

class TableWriter;

struct IndexSlot {
    std::string given;  // as the caller named it
    std::filesystem::path host;
    Ntx ntx;
    int field = -1;
};

struct WorkArea::Impl {
    Impl(WorkArea& owner, int number, TableSettings& settings) : self(owner), number(number), settings(settings) {}

    WorkArea& self;
    int number;
    TableSettings& settings;

    std::string given;  // the table's name as given to use()
    std::filesystem::path host;
    OpenMode mode = OpenMode::Shared;
    Dbf dbf;
    Dbt dbt;
    SessionMark mark;  // held from the first change until everything is flushed
    bool markListsIndexes = false;  // the held mark lists every open index: no need to offer them again

    std::vector<std::unique_ptr<IndexSlot>> indexes;
    int order = 0;              // 0 = record order
    bool cursorSynced = false;  // the controlling index's cursor stands on the current record

    uint32_t recno = 0;
    bool eof = true, bof = true, found = false;
    const char* curBytes = nullptr;  // the current record (read it through rec()): read buffer, own or blank
    uint32_t unread = 0;        // stand() names the record; it is read at the first look (rec())
    size_t readSoFar = 0;       // of the unread record, the first bytes curBytes already holds
    // How much of a record the walk looked at last: the next ones are asked
    // for as far (a pick list reads the first 35 bytes, which often span two
    // cache lines). Until a record is read, the whole of it.
    size_t readAheadSpan = SIZE_MAX;
    std::string own;            // the current record once it is changed
    // Shared use: the current record as it was before this area changed it
    // (as read, or as last written); empty for a record appended here.
    std::string base;
    bool dirty = false;
    std::string blank;

    Filter filter;
    std::vector<uint32_t> lockedRecords;
    bool fileLocked = false;
    bool alone = false;  // with fileLocked: the open mark taken for this area alone (lockFileAlone)
    bool holdingHeader = false;  // appends held back while others cannot append
    // Records appended under the append lock, their keys not yet in the
    // indexes: commit() adds them to the indexes as the other users left
    // them, so that pages cached meanwhile never overwrite their changes.
    std::deque<uint32_t> unindexed;
    // An appended record whose keys a failure kept out of some open index: a
    // retry of the append puts them in instead of appending again.
    uint32_t keysPending = 0;
    uint32_t lockChecked = 0;    // record already checked for other programs' locks

    bool isOpen() const { return dbf.isOpen(); }
    [[noreturn]] void fail(FailureKind kind, const char* model, std::string file = {}, std::string detail = {}) const;
    void requireTable(const char* model) const;
    int fieldOrFail(std::string_view name, const char* model) const;
    std::string_view bytes(int field);

    // Opening and closing.
    void openTable(std::string_view path, OpenMode how);
    // The table file dbf has open and marked becomes the area's table.
    void adoptTable(std::string_view path, const std::filesystem::path& file, OpenMode how);
    // After a whole-file rewrite: placed, the new table already open and
    // locked as the old one was; without it the file is opened again by name.
    void reopenAfterReplace(Dbf* placed = nullptr);
    void openIndexes(const std::vector<std::string>& paths);
    void closeIndexes();  // flushes them first; a failure leaves them open
    void closeTable();    // writes everything; a failure leaves the table open for a retry
    void abandonTable();  // closes without writing; the session mark stays for the next open
    void recover();       // at open: after a session cut short, the indexes built again
    void beginChange();   // before any change: the session mark in place
    void finishChanges(); // everything on the disk: the session mark removed
    void requireNoOtherLock(const char* model);  // before a change of the current record
    void takeExclusive(const char* model);  // for whole-file rewrites
    void dropExclusive();

    // Record buffer.
    void writePending();  // the changed current record, to the file or the append tail
    void keepOthersChanges();  // shared use: what another program wrote meanwhile stays
    void commit();        // writePending(), then every held-back append reaches the file
    void placeTailAtRealEnd();
    bool holdHeader();    // shared use: the append lock, until commit(); false when busy
    // The table's header and end marker; in shared use without the append
    // lock, left for later while another program appends.
    void flushTable();
    void stand(uint32_t n);
    const char* rec();    // the current record, read now if stand() left it unread
    const char* recPrefix(size_t upto);  // its first upto bytes at least
    const char* shown(size_t upto);  // recPrefix() for the field accessors: a failure goes to the handler
    void phantom();
    void makeOwn();
    bool visible();

    // Raw movement in the controlling order (no filter); false at the end.
    Ntx* control();
    uint32_t indexRecno(Ntx& ntx);
    void syncCursor();
    bool rawFirst();
    bool rawLast();
    bool rawNext();
    void readAhead(const Ntx& ntx);
    bool rawPrev();

    void refreshShared();  // shared use: the count and records as another program left them
    void refreshIndexes();  // shared use: the indexes as another program left them
    // Shared use: index changes reach the file before the lock that guards
    // them is let go, so the next program to take it builds on them.
    void writeIndexesShared();

    // Movement with the filter and skip-erased switch.
    void top();
    void bottom();
    void skip(long n);

    // Index upkeep.
    std::string keyOf(const IndexSlot& slot, const char* rec) const;
    void buildIndex(const std::filesystem::path& path, const std::string& keyExpr, int field, bool unique, Dbf& from);
    void insertKeys(uint32_t n, const char* rec);
    void indexAppended(uint32_t n, const char* rec);  // at once, or at commit() under the append lock
    void indexHeldBack();  // commit(): the keys of the unindexed records
    // insertKeys() for a record just appended, pending until all are in.
    void insertNewKeys(uint32_t n, const char* rec);
    // The pending record's keys into every open index that lacks them.
    void finishPendingKeys();
    // The record's key into the index unless an attempt that failed put it there.
    void insertKeyOnce(IndexSlot& slot, uint32_t n, const char* rec);
    // Builds every open index anew from the finished table of a rewrite and
    // hands each to the writer, so that all go in place together.
    void rebuildIndexesWith(TableWriter& out, Dbf& rewritten);
    // Rebuilds the indexes, puts a rewrite of this area's own table in place
    // and goes on with the new files.
    void commitRewrite(TableWriter& out, const char* model);
};

// Exclusive use of the table for a whole-file rewrite, given back on every way out.
struct ExclusiveUse {
    WorkArea::Impl& a;
    ExclusiveUse(WorkArea::Impl& area, const char* model) : a(area) { a.takeExclusive(model); }
    ~ExclusiveUse() { a.dropExclusive(); }
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;
};

// Remembers the record pointer of an area and goes back to it.
struct KeepPosition {
    WorkArea::Impl& a;
    uint32_t recno;
    explicit KeepPosition(WorkArea::Impl& area) : a(area), recno(area.eof ? 0 : area.recno) {}
    ~KeepPosition() {
        try {
            a.eof = a.bof = false;
            a.cursorSynced = false;
            if (recno) a.stand(recno); else a.phantom();
        } catch (...) {
        }
    }
};

// A table or index name with its default extension when it has none.
std::string withExtension(std::string_view name, std::string_view ext);
// A file named through a symbolic link is the file the link names: a
// rewrite (a new file renamed into place) then replaces that file and keeps
// the link, rather than putting a file of its own in the link's place. A
// dangling link or a loop is kept as it is, for the open to report.
std::filesystem::path linkedFile(const std::filesystem::path& host);
// The host path of a table's or index's name, through any link; "drive not
// ready" when the drive has no directory.
std::filesystem::path hostOrFail(std::string_view name, const char* model);
int keySizeOf(const FieldDef& f);
[[noreturn]] void failFromSystem(const std::system_error& e, const char* model, std::string_view file);
// Runs op, turning file-system errors into "open error" with the model and
// file, and hands failures to the handler; true when op succeeded. A template,
// so the per-field calls pay no wrapper.
template <class Op>
bool guarded(const char* model, std::string_view file, Op&& op) {
    return withRetry([&] {
        try {
            op();
        } catch (const std::system_error& e) {
            failFromSystem(e, model, file);
        }
    });
}

}  // namespace mq

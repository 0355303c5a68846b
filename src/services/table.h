// Table services: dBASE III tables (.DBF) with DBT memos and NTX indexes,
// opened in numbered work areas. Everything a flow may do with a table is
// declared here.
//
// Paths are given as the program writes them ("C:VIDEO.dat", "NEWUSER.DAT",
// "C:VIDEO" for an index); see services/base/paths.h for how they map to host
// files. Every operation that can fail raises its description through
// dispatchFailure() ("open error", "index file corrupted", "field numeric
// overflow", "database required", "lock required", "exclusive required",
// "disk full" when a write finds no room; a whole-file rewrite then leaves
// the old files as they were): a
// true answer repeats the operation, false gives up and the call returns
// (false where it returns a bool).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "services/base/failure.h"
#include "services/base/paths.h"

namespace mq {

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // 'C' 'N' 'D' 'L' 'M'
    int len = 1;
    int dec = 0;
};

class WorkArea;
// A record filter: any condition over the area's current record and whatever
// program state the closure captures.
using Filter = std::function<bool(const WorkArea&)>;

enum class OpenMode { Shared, Exclusive };

// Settings that hold for every work area (the xBase SET switches).
struct TableSettings {
    bool skipErased = false;  // SET DELETED ON: movement passes over deleted records
    // Set when the last open, append or lock failed because another program
    // holds the file or record (NETERR); the workspace's in-use flag.
    bool inUse = false;
};

class WorkArea {
public:
    WorkArea(int number, TableSettings& settings);
    ~WorkArea();  // closes the table, writing what is pending
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int number() const;

    // --- opening ---------------------------------------------------------
    // Opens a table, closing the one in this area first. The memo file (same
    // name, extension ".DBT") is opened with it. Fails with "open error";
    // when another process holds the file exclusively the workspace's in-use
    // flag is set as well. Stands on the first record in record order.
    bool use(std::string_view path, OpenMode mode = OpenMode::Shared);
    // Opens index files (".NTX" added to a name without extension); the first
    // controls the order. Replaces the open list. Goes to the first record.
    bool setIndex(const std::vector<std::string>& paths);
    bool setOrder(int position);  // 0 = record order, 1 = first index, ...
    int order() const;
    void close();
    bool used() const;
    std::string path() const;  // as given to use()

    // --- asking ----------------------------------------------------------
    uint32_t recno() const;     // reccount()+1 on the phantom record
    uint32_t reccount() const;  // records in the file, deleted ones included
    bool eof() const;
    bool bof() const;
    bool found() const;  // result of the last seek/locate
    bool deleted() const;
    int recordSize() const;  // deletion byte included
    int headerSize() const;
    const std::vector<FieldDef>& fields() const;
    int fieldIndex(std::string_view name) const;  // -1 when the table has no such field

    // Field values of the current record. On the phantom record character
    // fields read as blanks of their width and numbers as 0.
    std::string str(std::string_view field) const;  // stored bytes, blank-padded; memo: its text
    // The stored bytes without a copy, valid until the record pointer moves or
    // the record changes (memo: the block number as stored). Empty for an
    // unknown field or an area without a table.
    std::string_view strView(std::string_view field) const;
    std::string_view strView(int fieldIndex) const;
    double num(std::string_view field) const;       // numeric field; blank reads 0
    double num(int fieldIndex) const;
    // The field of every record the area shows (filter and skip-erased
    // honoured), in record order, whatever the controlling index; the area
    // stays where it was. Without a filter only the deletion flag and the
    // field are read of each record.
    void eachShown(int fieldIndex, const std::function<void(std::string_view)>& each);
    bool logical(std::string_view field) const;

    // --- moving ----------------------------------------------------------
    // All moves honour the filter and, while skipErased is on, pass over
    // deleted records. Top/bottom/skip follow the controlling index.
    void goTop();
    void goBottom();
    void go(uint32_t recno);  // goes there even if the filter rejects it (xBase GOTO)
    void skip(long n = 1);
    // Seeks the first key that begins with key (a character index compares
    // key's length). A miss stands on the next greater key when soft, else at
    // the end; found() tells.
    bool seek(std::string_view key, bool soft = false);
    bool seek(double number, bool soft = false);

    // --- filter ----------------------------------------------------------
    void setFilter(Filter filter);
    void clearFilter();
    bool hasFilter() const;
    const Filter& filter() const;  // empty when none
    bool locate(const Filter& condition);  // from the top, first visible record passing; sets found()
    long count();                          // visible records; leaves the position at the end

    // --- changing --------------------------------------------------------
    // The new record becomes current. Shared use: false with the in-use flag
    // set while another program holds the append lock or the whole file.
    bool appendBlank();
    // Writes a field of the current record by name. Text is blank-padded or
    // cut to the width; a number that does not fit is "field numeric
    // overflow". A change of an index key moves the record in that index.
    bool replace(std::string_view field, std::string_view text);
    bool replace(std::string_view field, double number);
    bool replace(std::string_view field, bool logical);
    // Literals and whole numbers pick the text and number forms, not bool.
    bool replace(std::string_view field, const char* text) { return replace(field, std::string_view(text)); }
    bool replace(std::string_view field, const std::string& text) { return replace(field, std::string_view(text)); }
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    bool replace(std::string_view field, T number) {
        return replace(field, static_cast<double>(number));
    }
    void markDeleted();
    void recall();
    bool pack();     // drops deleted records, rebuilds the open indexes
    bool reindex();  // rebuilds the open indexes
    // Builds an index on one field into a file and makes it the only open,
    // controlling index. Records with equal keys lie in record order.
    bool indexOn(std::string_view field, std::string_view indexPath, bool unique = false);
    void flush();  // writes the pending record and header now
    // True when the index file is whole and holds each record of the open
    // table under its key (a unique index: each key once). Raises no
    // failure: a damaged file is simply false. key gets the field its key
    // names, when that much of it can be read.
    bool indexMatches(std::string_view indexPath, std::string* key = nullptr);

    // --- locks (advisory, as other xBase programs on one directory expect) -
    bool lockRecord();  // the current record; false when another holds it
    bool lockFile();    // false while another holds a record, the file or the append lock
    // The whole file locked with the table to this area alone, as a rewrite
    // of it needs: false also while another program has the table open, and
    // other programs' opens are refused until unlock(). Kept across the
    // rewrites it is taken for.
    bool lockFileAlone();
    // Another program holds a record, the append or the whole-file lock.
    bool changingElsewhere() const;
    void unlock();      // every lock this area holds

    // --- bulk ------------------------------------------------------------
    // The visible records (filter and skipErased honoured), in index order,
    // to a new table of the same structure.
    bool copyTo(std::string_view path);
    // Appends every record of another table, fields matched by name; deleted
    // marks come along. Text is cut to the width, numbers are read from text;
    // a number too wide for its field is "field numeric overflow" and nothing
    // is appended. Records in before a failure stay: Retry goes on after them.
    // Shared use: the append lock is given back while the failure is
    // reported, once they are on the disk. While another program holds the
    // append lock or the whole file before the first record is in: false
    // with the in-use flag set and nothing appended, as appendBlank().
    bool appendFrom(std::string_view path);
    // The visible records sorted on the listed fields, ascending, first field
    // first, into a new table of the same structure.
    bool sortTo(std::string_view path, const std::vector<std::string>& fields);
    // The table itself rewritten with every record in that order (filter and
    // skipErased do not apply: no record is lost; deleted marks stay), its
    // open indexes rebuilt, and all of it put in place as one
    // crash-safe replacement: a crash leaves the old files or the sorted
    // ones, never a mixture. Memo texts stay where they are.
    bool sortInPlace(const std::vector<std::string>& fields);

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

// Numbered work areas (1 to 250), each with at most one table.
class Workspace {
public:
    Workspace();
    ~Workspace();  // closes every table
    WorkArea& select(int number);  // makes it current
    // The lowest unused area, made current; nullptr, the current area kept,
    // when every area holds a table.
    WorkArea* selectFree();
    WorkArea& current();
    int currentNumber() const;
    void closeAll();
    TableSettings& settings();
    // Set when the last open failed because another program holds the file.
    bool inUse() const;
    void setInUse(bool flag);

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

// Keeps other copies of this program off a file for as long as it is held:
// an flock() of its own, which xBase programs and readers do not look at, so
// they go on reading and writing the file. Released by the destructor and by
// taking another file.
class CopyLock {
public:
    CopyLock() = default;
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;
    // True when this copy holds the file now (also when it already did);
    // false when another copy holds it or the file cannot be opened.
    bool take(std::string_view path);
    void release();

private:
    bool stillNamed() const;
    int fd_ = -1;
    std::string held_;  // host path
};

// A procedure that visits from inside another screen (F1, F10, a print
// pause) and moves in the tables opens one: the destructor makes the saved
// work area current again and gives the table open there back its record,
// index order and filter, and the skip-erased switch its value, on every way
// out, exceptions included. A record that was the end of the table is the end
// again, even after records were appended meanwhile. A failure while giving
// back goes to the handlers as any other, and may end the run; on the way out
// of an exception it gives up quietly instead.
class WorkAreaGuard {
public:
    explicit WorkAreaGuard(Workspace& ws);
    ~WorkAreaGuard() noexcept(false);
    WorkAreaGuard(const WorkAreaGuard&) = delete;
    WorkAreaGuard& operator=(const WorkAreaGuard&) = delete;

private:
    Workspace& ws_;
    int area_;
    bool used_;
    std::string path_;
    uint32_t recno_;
    bool eof_;
    int order_;
    Filter filter_;
    bool skipErased_;
};

// --- creating tables -----------------------------------------------------
// A numeric field's stored bytes as a number, as num() reads them (blank reads 0).
double storedNumber(std::string_view stored);

bool createTable(std::string_view path, const std::vector<FieldDef>& fields);
// A field-list table with FIELD_NAME C10, FIELD_TYPE C1, FIELD_LEN N3,
// FIELD_DEC N3 describing a table's structure (COPY STRUCTURE EXTENDED).
bool createFieldListTable(std::string_view path, const std::vector<FieldDef>& fields);
// A new empty table whose structure is the records of a field-list table.
bool createFromFieldList(std::string_view path, std::string_view fieldListPath);

// Opens a table file with its memo file and reads every record and memo text.
// As use() does, it first completes a rewrite of the table that a kill
// stopped half-way; it writes nothing else. False with the fault in why when
// anything is damaged (the check behind "open error" for a damaged table;
// used by the fuzz targets).
bool verifyTableFile(std::string_view path, std::string* why = nullptr);

// --- files ---------------------------------------------------------------
bool fileExists(std::string_view path);
bool eraseFile(std::string_view path);
// Erases a table without indexes that the program keeps for its own work,
// with the change mark that writing it keeps beside it: a kill in the middle
// of the work leaves both. Not for a table another program may have open.
bool eraseTable(std::string_view path);
bool renameFile(std::string_view from, std::string_view to);
// Free bytes on the file system that holds path (its directory when the file
// does not exist yet); -1 when the drive is not ready.
long long freeSpace(std::string_view path);
// Puts a copy of the host file `from` under the host path `target`, whole or
// not at all, unless a file has that name already (it is kept): written
// beside target with from's permissions and `add`, flushed, and renamed to
// target. "" when done, else the step that failed and why ("write ...: No
// space left on device"); the copy beside is then removed (one a kill leaves
// goes when a table of its directory is opened).
std::string copyWholeFile(const std::filesystem::path& from, const std::filesystem::path& target,
                          std::filesystem::perms add = std::filesystem::perms::none);

// A plain file read in blocks (the low-level file functions).
class PlainFile {
public:
    PlainFile() = default;
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;
    bool open(std::string_view path);
    long long length() const;
    std::string read(size_t maxBytes = 1000);  // fewer at the end of the file
    void close();
    int lastError() const;  // errno of the last operation, 0 when it succeeded
private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace mq

// One dBASE III table file: header, field descriptors and fixed-length records.
// Reads are buffered in blocks of records; the header (count, last-update
// date) and the end marker are written back when the table is flushed.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/table.h"
#include "services/table/file_io.h"
#include "services/table/record_map.h"

namespace mq {

// The header's language-driver byte (offset 29) that xBase readers take for
// code page 437, the program's own character set; without it they guess
// ASCII or their own code page and misread accented text.
constexpr uint8_t kCodePage437Mark = 0x01;

class Dbf {
public:
    using NameKey = std::array<uint64_t, 2>;
    // Opens and checks the header. False with a reason when the file cannot
    // be opened (errno set) or is damaged; a damaged file is never written.
    bool open(const std::filesystem::path& path, bool writable, std::string* why);
    // Writes an empty table (version 0x83 when a field is a memo).
    static void create(const std::filesystem::path& path, const std::vector<FieldDef>& fields);
    // A descriptor list that makes a valid table; false with a reason.
    static bool checkFields(const std::vector<FieldDef>& fields, std::string* why);
    void close();  // flushes
    // The header and end marker, when anything changed. A handle sharing
    // the table without the append lock asks for it (lockHeader) for the
    // moment of the count's read and write, or another program could append
    // in between and lose its record. While another holds it, it is
    // appending and writes the header itself: the write is left, the table
    // still marked changed, for a later flush.
    void flush(bool lockHeader = false);
    // Closes without writing what is pending (appended records held back).
    void abandon();
    bool isOpen() const { return file_.isOpen(); }
    bool writable() const { return writable_; }
    bool hasPendingAppends() const { return !tail_.empty(); }
    // The records held back for appending: first number and how many.
    uint32_t tailFirst() const { return tail_.empty() ? 0 : tailFirst_; }
    uint32_t tailCount() const { return static_cast<uint32_t>(tail_.size() / static_cast<size_t>(recordSize_)); }
    // The count in the header on the disk now (cut to the records the file
    // holds): another program may have appended since this one looked.
    uint32_t countOnDisk() const;
    // The held-back records renumbered to start at first.
    void moveTail(uint32_t first);
    // Writes the header and end marker for the count in force (after a
    // session cut short, records past the stored count or the file's end).
    void rewriteHeader(bool lockHeader) {
        changed_ = true;
        flush(lockHeader);
    }

    const std::vector<FieldDef>& fields() const { return fields_; }
    int offset(int field) const { return offsets_[static_cast<size_t>(field)]; }
    int fieldIndex(std::string_view name) const;
    uint32_t count() const { return count_; }
    int recordSize() const { return recordSize_; }
    int headerSize() const { return headerSize_; }
    // The mark a table made from this one carries on: the one found in the
    // header, code page 437 when there was none.
    uint8_t codePageMark() const { return codePageMark_ ? codePageMark_ : kCodePage437Mark; }
    bool hasMemo() const;
    io::File& file() { return file_; }
    const io::File& file() const { return file_; }
    const std::filesystem::path& path() const { return file_.path(); }

    // Record n (1..count), valid until the next call. Throws FailureError
    // "open error" when the file has shrunk under us.
    const char* record(uint32_t n) { return recordPrefix(n, static_cast<size_t>(recordSize_)).data(); }
    // At least the first `upto` bytes of record n (the whole record when
    // shorter), valid until the next call: a jump to a far record copies only
    // what the caller will look at.
    std::string_view recordPrefix(uint32_t n, size_t upto);
    // Writes record n; n == count()+1 appends it. Appended records are held
    // back (up to the read buffer's size) and written together by
    // flushTail(), flush() or close(); record() sees them meanwhile.
    void write(uint32_t n, const char* rec);
    void flushTail();
    // Record n as the file holds it now, past every buffer: false when it is
    // not in the file (held back for appending, or past the end).
    bool readOnDisk(uint32_t n, std::string& out) const;
    // Calls each() with the first `upto` bytes of every record, in file order
    // (appended records must have reached the file: flushTail()).
    void scan(size_t upto, const std::function<void(const char*)>& each);
    // A hint that the first `upto` bytes of record n will be read soon
    // (index order knows the next few).
    void prefetch(uint32_t n, size_t upto) const;
    // Takes the record count from the header again (another program may
    // have appended).
    void refreshCount();
    // Drops the read buffer, so the next read sees what another writer put there.
    void forget() { cacheCount_ = 0; }
    std::string blankRecord() const;

private:
    bool readHeader(std::string* why);
    void writeHeader();

    io::File file_;
    bool writable_ = false;
    bool changed_ = false;
    std::vector<FieldDef> fields_;
    std::vector<NameKey> nameKeys_;  // fields_' names, folded for lookup
    mutable size_t lastFound_ = 0;   // where fieldIndex() looks first
    std::vector<int> offsets_;
    uint32_t count_ = 0;
    int recordSize_ = 0;
    int headerSize_ = 0;
    uint8_t codePageMark_ = 0;
    // Reads in index order jump about: they are copied from a view of the
    // file through the page cache, so their cost does not depend on the
    // table's size. Where the file cannot be mapped each is a read of its own.
    std::string_view jumpRecord(uint32_t n, size_t upto);
    // The first n bytes of the record at off, from the view; false when they
    // are no longer in the file.
    bool copyFromView(char* out, size_t n, uint64_t off);
    [[noreturn]] void pastTheEnd();

    std::vector<char> cache_;
    uint32_t cacheFirst_ = 0, cacheCount_ = 0, lastRead_ = 0;
    io::RecordMap map_;
    std::string jumped_;  // the record (or its first bytes) jumpRecord() handed out
    std::string tail_;
    uint32_t tailFirst_ = 0;
};

// The header bytes of a new table with these fields and count records.
std::string dbfHeader(const std::vector<FieldDef>& fields, uint32_t count, uint8_t codePageMark = kCodePage437Mark);

}  // namespace mq

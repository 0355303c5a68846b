// Changing a work area's table: appending, writing fields, deletion marks,
// record and file locks, and the index upkeep that goes with them.
#include <algorithm>
#include <cstring>
#include <utility>

#include "services/table/field_codec.h"
#include "services/table/locks.h"
#include "services/table/work_area_impl.h"

namespace mq {

void WorkArea::Impl::insertKeys(uint32_t n, const char* rec) {
    for (auto& slot : indexes) slot->ntx.insert(keyOf(*slot, rec), n);
    cursorSynced = false;
}

void WorkArea::Impl::indexAppended(uint32_t n, const char* rec) {
    if (holdingHeader)
        unindexed.push_back(n);
    else
        insertNewKeys(n, rec);
}

void WorkArea::Impl::insertNewKeys(uint32_t n, const char* rec) {
    keysPending = n;
    insertKeys(n, rec);
    keysPending = 0;
}

void WorkArea::Impl::insertKeyOnce(IndexSlot& slot, uint32_t n, const char* rec) {
    const std::string key = keyOf(slot, rec);
    if (!slot.ntx.find(key, n)) slot.ntx.insert(key, n);
}

void WorkArea::Impl::finishPendingKeys() {
    if (!keysPending) return;
    const std::string rec(dbf.record(keysPending), static_cast<size_t>(dbf.recordSize()));
    for (auto& slot : indexes) insertKeyOnce(*slot, keysPending, rec.data());
    cursorSynced = false;
    keysPending = 0;
}

namespace {
// Writes a number into a numeric field's bytes; throws before writing
// anything when it does not fit.
void putNumber(const FieldDef& f, double number, const char* model, char* out) {
    auto n = codec::formatNumber(number, f.len, f.dec);
    if (!n) throw FailureError({FailureKind::FieldNumericOverflow, model, {}, f.name});
    std::memcpy(out, n->data(), n->size());
}

// The stored bytes of a field from a text value.
void putStored(const FieldDef& f, std::string_view text, const char* model, char* out) {
    if (f.type == 'N')
        putNumber(f, codec::parseNumber(text), model, out);
    else
        codec::putText(out, f.len, text);
}
}  // namespace

// --- the public face ----------------------------------------------------

bool WorkArea::Impl::holdHeader() {
    if (mode != OpenMode::Shared || holdingHeader) return true;
    const int fd = dbf.file().fd();
    if (!locks::take(fd, locks::Write, locks::kHeaderByte)) {
        settings.inUse = true;  // another program is appending
        return false;
    }
    // A program holding the whole file (to pack or rewrite it) takes no new
    // record from here: its lock would cover the new record's too.
    if (locks::fileLockedElsewhere(fd)) {
        locks::release(fd, locks::kHeaderByte);
        settings.inUse = true;
        return false;
    }
    holdingHeader = true;
    dbf.refreshCount();
    refreshIndexes();
    return true;
}

void WorkArea::Impl::flushTable() { dbf.flush(mode == OpenMode::Shared && !holdingHeader); }

namespace {
// The area still stands on the record a failed append left there, blank.
bool onFailedAppend(WorkArea::Impl& a) {
    return a.keysPending == a.recno && !a.eof && !a.dirty && a.curBytes == a.own.data() && a.own == a.blank;
}
}  // namespace

bool WorkArea::appendBlank() {
    Impl& a = *impl_;
    a.settings.inUse = false;
    bool appended = false;
    guarded("APPEND", a.given, [&] {
        a.requireTable("APPEND");
        a.writePending();
        a.beginChange();  // a table that cannot be written says so before any lock is asked for
        if (!a.holdHeader()) return;  // the caller retries
        // Retried after its keys failed, the append is finished, not made again.
        const bool retried = a.keysPending && onFailedAppend(a);
        a.finishPendingKeys();
        if (retried) {
            appended = true;
            return;
        }
        const uint32_t n = a.dbf.count() + 1;
        a.dbf.write(n, a.blank.data());
        if (a.mode == OpenMode::Shared) {
            // The new record is locked for the caller, as every other lock is let go.
            const int fd = a.dbf.file().fd();
            for (uint32_t r : a.lockedRecords) locks::release(fd, locks::recordByte(r));
            a.lockedRecords.clear();
            if (locks::take(fd, locks::Write, locks::recordByte(n))) a.lockedRecords.push_back(n);
        }
        a.own = a.blank;
        a.base.clear();
        a.curBytes = a.own.data();
        a.unread = 0;
        a.recno = n;
        a.lockChecked = 0;
        a.eof = a.bof = false;
        a.indexAppended(n, a.curBytes);
        appended = true;
    });
    return appended;
}

// Shared use: a record another program holds locked (or whose whole file it
// holds) is in the middle of its change and takes none from here.
void WorkArea::Impl::requireNoOtherLock(const char* model) {
    if (mode != OpenMode::Shared || fileLocked || lockChecked == recno ||
        std::find(lockedRecords.begin(), lockedRecords.end(), recno) != lockedRecords.end())
        return;
    if (locks::heldElsewhere(dbf.file().fd(), locks::Write, locks::recordByte(recno)) ||
        locks::heldElsewhere(dbf.file().fd(), locks::Write, locks::kFileStart, locks::kFileLength))
        throw FailureError({FailureKind::LockRequired, model, given, "record " + std::to_string(recno)});
    lockChecked = recno;
}

namespace {
// Writes new stored bytes into a field of the current record, keeping the
// indexes on that field in step. put(field, bytes) writes the field's bytes
// in place, or throws before writing any.
template <class Put>
bool writeField(WorkArea::Impl& a, std::string_view name, const char* model, Put&& put) {
    bool done = false;
    // The keys the record had before the change, kept for a retry: after an
    // index failed to take the new key, the field is already changed.
    std::vector<std::pair<IndexSlot*, std::string>> moved;
    bool keysTaken = false, retried = false;
    guarded(model, a.given, [&] {
        const bool again = std::exchange(retried, true);
        a.requireTable(model);
        const int i = a.fieldOrFail(name, model);
        if (a.eof) return;  // nothing to write on the phantom record
        const auto& f = a.dbf.fields()[static_cast<size_t>(i)];
        a.requireNoOtherLock(model);
        a.beginChange();
        // A record whose keys wait for commit() takes its new key then.
        const bool keyedLater = !a.unindexed.empty() &&
                                std::find(a.unindexed.begin(), a.unindexed.end(), a.recno) != a.unindexed.end();
        if (!std::exchange(keysTaken, true))
            for (auto& slot : a.indexes)
                if (slot->field == i && !keyedLater) moved.emplace_back(slot.get(), a.keyOf(*slot, a.rec()));
        if (!moved.empty()) a.refreshIndexes();
        a.makeOwn();
        put(f, a.own.data() + a.dbf.offset(i));
        a.dirty = true;
        for (auto& [slot, oldKey] : moved) {
            std::string newKey = a.keyOf(*slot, a.curBytes);
            if (newKey == oldKey) continue;
            slot->ntx.erase(oldKey, a.recno);  // on a retry, perhaps erased already
            if (!again || !slot->ntx.find(newKey, a.recno)) slot->ntx.insert(newKey, a.recno);
            a.cursorSynced = false;  // the record has moved in this order
        }
        if (!moved.empty()) a.writeIndexesShared();
        done = true;
    });
    return done;
}
}  // namespace

bool WorkArea::replace(std::string_view field, std::string_view text) {
    Impl& a = *impl_;
    return writeField(a, field, "REPLACE", [&](const FieldDef& f, char* out) {
        if (f.type != 'M') return putStored(f, text, "REPLACE", out);
        const std::string n = text.empty() ? std::string() : std::to_string(a.dbt.write(text));
        std::memset(out, ' ', 10 - n.size());
        std::memcpy(out + 10 - n.size(), n.data(), n.size());
    });
}

bool WorkArea::replace(std::string_view field, double number) {
    return writeField(*impl_, field, "REPLACE", [&](const FieldDef& f, char* out) {
        if (f.type != 'N') throw FailureError({FailureKind::TypeMismatch, "REPLACE", {}, f.name});
        putNumber(f, number, "REPLACE", out);
    });
}

bool WorkArea::replace(std::string_view field, bool logical) {
    return writeField(*impl_, field, "REPLACE", [&](const FieldDef& f, char* out) {
        if (f.type != 'L') throw FailureError({FailureKind::TypeMismatch, "REPLACE", {}, f.name});
        *out = logical ? 'T' : 'F';
    });
}

namespace {
void markRecord(WorkArea::Impl& a, char mark, const char* model) {
    guarded(model, a.given, [&] {
        a.requireTable(model);
        if (a.eof || a.recPrefix(1)[0] == mark) return;
        a.requireNoOtherLock(model);
        a.beginChange();
        a.makeOwn();
        a.own[0] = mark;
        a.dirty = true;
    });
}
}  // namespace

void WorkArea::markDeleted() { markRecord(*impl_, '*', "DELETE"); }
void WorkArea::recall() { markRecord(*impl_, ' ', "RECALL"); }

void WorkArea::flush() {
    Impl& a = *impl_;
    if (!a.isOpen()) return;
    guarded("COMMIT", a.given, [&] {
        a.commit();
        a.flushTable();
        for (auto& slot : a.indexes) slot->ntx.flush();
        a.finishChanges();
    });
}

bool WorkArea::lockRecord() {
    Impl& a = *impl_;
    bool locked = false;
    guarded("RLOCK", a.given, [&] {
        a.requireTable("RLOCK");
        if (a.mode == OpenMode::Exclusive || a.fileLocked) {
            locked = true;
            return;
        }
        const int fd = a.dbf.file().fd();
        for (uint32_t r : a.lockedRecords)
            if (r != a.recno) locks::release(fd, locks::recordByte(r));
        a.lockedRecords.clear();
        locked = locks::take(fd, locks::Write, locks::recordByte(a.recno));
        if (locked) a.lockedRecords.push_back(a.recno);
        a.settings.inUse = !locked;
    });
    return locked;
}

bool WorkArea::lockFile() {
    Impl& a = *impl_;
    bool locked = false;
    guarded("FLOCK", a.given, [&] {
        a.requireTable("FLOCK");
        // A program holding the append lock is in the middle of adding a
        // record (whose lock comes next): the file is not whole to lock.
        const int fd = a.dbf.file().fd();
        locked = a.mode == OpenMode::Exclusive || a.fileLocked ||
                 (!locks::heldElsewhere(fd, locks::Write, locks::kHeaderByte) &&
                  locks::take(fd, locks::Write, locks::kFileStart, locks::kFileLength));
        a.fileLocked = locked;
        a.settings.inUse = !locked;
    });
    return locked;
}

bool WorkArea::lockFileAlone() {
    Impl& a = *impl_;
    const bool lockedBefore = a.fileLocked;
    if (!lockFile()) return false;
    if (a.mode == OpenMode::Exclusive || a.alone) return true;
    a.alone = locks::take(a.dbf.file().fd(), locks::Write, locks::kOpenByte);
    if (a.alone) return true;
    if (!lockedBefore) {
        locks::release(a.dbf.file().fd(), locks::kFileStart, locks::kFileLength);
        a.fileLocked = false;
    }
    a.settings.inUse = true;
    return false;
}

bool WorkArea::changingElsewhere() const {
    const Impl& a = *impl_;
    return a.isOpen() && locks::changingElsewhere(a.dbf.file().fd());
}

void WorkArea::unlock() {
    Impl& a = *impl_;
    if (!a.isOpen()) return;
    guarded("UNLOCK", a.given, [&] { a.commit(); });
    const int fd = a.dbf.file().fd();
    for (uint32_t r : a.lockedRecords) locks::release(fd, locks::recordByte(r));
    a.lockedRecords.clear();
    if (a.fileLocked) locks::release(fd, locks::kFileStart, locks::kFileLength);
    a.fileLocked = false;
    if (a.alone) locks::take(fd, locks::Read, locks::kOpenByte);
    a.alone = false;
}

}  // namespace mq

// Moving through a work area: record order or the controlling index, with
// the filter and the skip-erased switch; the phantom record past the end.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "services/table/field_codec.h"
#include "services/table/locks.h"
#include "services/table/work_area_impl.h"

namespace mq {

void WorkArea::Impl::writePending() {
    if (!dirty) return;
    keepOthersChanges();
    dbf.write(recno, own.data());
    dirty = false;
    if (mode == OpenMode::Shared) base = own;
}

// A record is changed here field by field from the copy that was read, often
// long before (a card on the screen while the user types). Another program
// may have changed or erased it meanwhile: the record is written as the file
// holds it now with only the fields changed here (and the deletion mark, when
// it was set or cleared here) taken from this area's copy, so neither side's
// change is lost.
void WorkArea::Impl::keepOthersChanges() {
    if (mode != OpenMode::Shared || base.size() != own.size()) return;
    std::string now;
    if (!dbf.readOnDisk(recno, now) || now == base) return;
    auto take = [&](size_t from, size_t length) {
        if (own.compare(from, length, base, from, length) != 0) now.replace(from, length, own, from, length);
    };
    take(0, 1);
    for (size_t i = 0; i < dbf.fields().size(); ++i)
        take(static_cast<size_t>(dbf.offset(static_cast<int>(i))), static_cast<size_t>(dbf.fields()[i].len));
    own = now;
    curBytes = own.data();
}

// Records held back for appending go after the table's real end as it is
// when they are written: a program that appended meanwhile without taking
// the lock keeps its records, and ours move up with their index entries.
void WorkArea::Impl::placeTailAtRealEnd() {
    const uint32_t first = dbf.tailFirst();
    if (first == 0) return;
    const uint32_t end = dbf.countOnDisk();
    if (end < first) return;
    const uint32_t shift = end + 1 - first, count = dbf.tailCount();
    // Records whose keys wait for commit() are only renumbered.
    std::vector<bool> keyedLater(count, false);
    for (uint32_t& n : unindexed)
        if (n >= first && n < first + count) {
            keyedLater[n - first] = true;
            n += shift;
        }
    std::vector<std::string> held(count);
    for (uint32_t i = 0; i < count; ++i) held[i].assign(dbf.record(first + i), static_cast<size_t>(dbf.recordSize()));
    for (auto& slot : indexes)
        for (uint32_t i = 0; i < count; ++i)
            if (!keyedLater[i]) slot->ntx.erase(keyOf(*slot, held[i].data()), first + i);
    dbf.moveTail(end + 1);
    for (uint32_t i = 0; i < count; ++i)
        if (!keyedLater[i]) insertKeys(end + 1 + i, held[i].data());
    if (keysPending >= first && keysPending < first + count) keysPending = 0;  // its keys went in anew
    if (recno >= first && recno < first + count) {
        if (unread || curBytes != own.data())
            stand(recno + shift);  // read again under its new number
        else
            recno += shift;
    }
    const int fd = dbf.file().fd();
    for (uint32_t& r : lockedRecords)
        if (r >= first && r < first + count) {
            locks::release(fd, locks::recordByte(r));
            r += shift;
            locks::take(fd, locks::Write, locks::recordByte(r));
        }
}

void WorkArea::Impl::commit() {
    writePending();
    placeTailAtRealEnd();
    // Appended records reach the file with the count that makes them part of it.
    const bool appended = dbf.hasPendingAppends();
    dbf.flushTail();
    if (appended) flushTable();
    if (holdingHeader) {
        indexHeldBack();
        writeIndexesShared();
        dbf.flush();  // other programs see the new count
        locks::release(dbf.file().fd(), locks::kHeaderByte);
        holdingHeader = false;
    }
}

// The indexes are read afresh first: nothing of this area's own waits in
// them, so what other users changed meanwhile is kept.
void WorkArea::Impl::indexHeldBack() {
    if (unindexed.empty()) return;
    refreshIndexes();
    while (!unindexed.empty()) {
        const uint32_t n = unindexed.front();
        const char* rec = dbf.record(n);
        // A damaged index takes no more entries: the next open builds it
        // again. A retried commit finds the keys an index took before it failed.
        for (auto& slot : indexes)
            if (!slot->ntx.damaged()) insertKeyOnce(*slot, n, rec);
        unindexed.pop_front();
    }
    cursorSynced = false;
    // The records were read through the table's buffer, which may have held the current one.
    if (!eof && curBytes != own.data()) stand(recno);
}

void WorkArea::Impl::stand(uint32_t n) {
    if (readSoFar) readAheadSpan = readSoFar;
    lockChecked = 0;
    recno = n;
    unread = n;
    readSoFar = 0;
}

const char* WorkArea::Impl::rec() { return recPrefix(static_cast<size_t>(dbf.recordSize())); }

// A record reached by a jump (index order, a seek) is copied only as far as
// the fields looked at: a pick list reading the tape number and title
// touches one cache line of the record, not all of it.
const char* WorkArea::Impl::recPrefix(size_t upto) {
    if (unread && upto > readSoFar) {
        const std::string_view got = dbf.recordPrefix(unread, upto);
        curBytes = got.data();
        readSoFar = got.size();
        if (readSoFar >= static_cast<size_t>(dbf.recordSize())) unread = 0;
    }
    return curBytes;
}

const char* WorkArea::Impl::shown(size_t upto) {
    // Outside an operation a record that can no longer be read (the file
    // shrank under us) is reported like any other failure and reads as blank.
    if (unread && !guarded("READ", given, [&] { recPrefix(upto); })) {
        curBytes = blank.data();
        unread = 0;
    }
    return curBytes;
}

void WorkArea::Impl::phantom() {
    recno = dbf.count() + 1;
    curBytes = blank.data();
    unread = 0;
    eof = true;
    cursorSynced = false;
}

void WorkArea::Impl::makeOwn() {
    if (rec() != own.data()) {
        own.assign(curBytes, static_cast<size_t>(dbf.recordSize()));
        if (mode == OpenMode::Shared) base = own;  // alone on the table, no one changes it meanwhile
        curBytes = own.data();
    }
}

bool WorkArea::Impl::visible() {
    if (settings.skipErased && recPrefix(1)[0] == '*') return false;
    return !filter || filter(self);
}

Ntx* WorkArea::Impl::control() { return order > 0 ? &indexes[static_cast<size_t>(order - 1)]->ntx : nullptr; }

uint32_t WorkArea::Impl::indexRecno(Ntx& ntx) {
    const uint32_t r = ntx.recno();
    if (r == 0 || r > dbf.count())
        fail(FailureKind::IndexCorrupted, "SKIP", indexes[static_cast<size_t>(order - 1)]->given,
             "entry names record " + std::to_string(r));
    return r;
}

std::string WorkArea::Impl::keyOf(const IndexSlot& slot, const char* rec) const {
    const auto& f = dbf.fields()[static_cast<size_t>(slot.field)];
    return ntxKey(f, std::string_view(rec + dbf.offset(slot.field), static_cast<size_t>(f.len)));
}

// Puts the index cursor on the current record, or where it would lie.
void WorkArea::Impl::syncCursor() {
    if (cursorSynced) return;
    Ntx& ntx = *control();
    const std::string key = keyOf(*indexes[static_cast<size_t>(order - 1)], rec());
    if (!ntx.find(key, recno)) ntx.seek(key);
    cursorSynced = true;
}

bool WorkArea::Impl::rawFirst() {
    if (Ntx* ntx = control()) {
        if (!ntx->first()) return false;
        stand(indexRecno(*ntx));
        cursorSynced = true;
        return true;
    }
    if (dbf.count() == 0) return false;
    stand(1);
    return true;
}

bool WorkArea::Impl::rawLast() {
    if (Ntx* ntx = control()) {
        if (!ntx->last()) return false;
        stand(indexRecno(*ntx));
        cursorSynced = true;
        return true;
    }
    if (dbf.count() == 0) return false;
    stand(dbf.count());
    return true;
}

bool WorkArea::Impl::rawNext() {
    if (Ntx* ntx = control()) {
        if (cursorSynced) {
            if (!ntx->next()) return false;
        } else {
            syncCursor();
            // Off its own entry the cursor already stands on the next one.
            const bool onCurrent = ntx->valid() && ntx->recno() == recno;
            if (onCurrent ? !ntx->next() : !ntx->valid()) return false;
        }
        stand(indexRecno(*ntx));
        readAhead(*ntx);
        return true;
    }
    if (recno >= dbf.count()) return false;
    stand(recno + 1);
    return true;
}

// Walking forward in index order reads records far apart; asking for the
// next few early lets their reads overlap instead of waiting on each in turn.
// A page of title keys holds 24 entries, so entering one asks for all of them.
void WorkArea::Impl::readAhead(const Ntx& ntx) {
    constexpr int kAhead = 32;
    const uint32_t count = dbf.count();
    auto hint = [&](uint32_t n) {
        if (n != 0 && n <= count) dbf.prefetch(n, readAheadSpan);
    };
    uint32_t next[kAhead];
    const int known = ntx.upcoming(kAhead, next);
    for (int k = 0; k < known; ++k) hint(next[k]);
}

bool WorkArea::Impl::rawPrev() {
    if (Ntx* ntx = control()) {
        if (!cursorSynced) syncCursor();
        if (!ntx->valid()) {
            if (!ntx->last()) return false;
        } else if (!ntx->prev()) {
            return false;
        }
        stand(indexRecno(*ntx));
        return true;
    }
    if (recno <= 1 || recno > dbf.count()) return false;
    stand(recno - 1);
    return true;
}

void WorkArea::Impl::top() {
    eof = bof = false;
    bool any = rawFirst();
    while (any && !visible()) any = rawNext();
    if (!any) {
        phantom();
        bof = true;
    }
}

void WorkArea::Impl::bottom() {
    eof = bof = false;
    bool any = rawLast();
    while (any && !visible()) any = rawPrev();
    if (!any) {
        phantom();
        bof = true;
    }
}

void WorkArea::Impl::skip(long n) {
    if (n == 0) {
        dbf.forget();
        if (!eof) stand(recno);
        return;
    }
    const bool atEnd = eof;
    eof = bof = false;
    if (n > 0) {
        if (atEnd) {
            phantom();
            return;
        }
        for (long i = 0; i < n; ++i) {
            bool any = rawNext();
            while (any && !visible()) any = rawNext();
            if (!any) {
                phantom();
                return;
            }
        }
        return;
    }
    long steps = -n;
    if (atEnd) {
        bottom();
        if (eof) return;
        --steps;
    }
    for (long i = 0; i < steps; ++i) {
        bool any = rawPrev();
        while (any && !visible()) any = rawPrev();
        if (!any) {
            top();  // before the first: stay on the first, begin flag set
            bof = true;
            return;
        }
    }
}

// --- the public face ----------------------------------------------------

void WorkArea::Impl::refreshShared() {
    if (mode != OpenMode::Shared) return;
    // Another program may have changed or appended records: read afresh.
    dbf.forget();
    dbf.refreshCount();
    for (auto& slot : indexes)
        if (slot->ntx.refreshToRead()) cursorSynced = false;
}

void WorkArea::Impl::refreshIndexes() {
    if (mode != OpenMode::Shared) return;
    for (auto& slot : indexes)
        if (slot->ntx.refresh()) cursorSynced = false;
}

void WorkArea::Impl::writeIndexesShared() {
    if (mode != OpenMode::Shared) return;
    for (auto& slot : indexes) slot->ntx.flush();
}

void WorkArea::goTop() {
    if (!impl_->isOpen()) return;
    guarded("GO TOP", impl_->given, [&] {
        impl_->commit();
        impl_->refreshShared();
        impl_->top();
    });
}

void WorkArea::goBottom() {
    if (!impl_->isOpen()) return;
    guarded("GO BOTTOM", impl_->given, [&] {
        impl_->commit();
        impl_->refreshShared();
        impl_->bottom();
    });
}

void WorkArea::go(uint32_t n) {
    if (!impl_->isOpen()) return;
    guarded("GOTO", impl_->given, [&] {
        impl_->commit();
        impl_->eof = impl_->bof = false;
        impl_->cursorSynced = false;
        impl_->refreshShared();
        if (n >= 1 && n <= impl_->dbf.count())
            impl_->stand(n);
        else
            impl_->phantom();
    });
}

void WorkArea::skip(long n) {
    if (!impl_->isOpen()) return;
    guarded("SKIP", impl_->given, [&] {
        impl_->commit();
        impl_->skip(n);
    });
}

bool WorkArea::seek(std::string_view key, bool soft) {
    Impl& a = *impl_;
    bool hit = false;
    guarded("SEEK", a.given, [&] {
        a.requireTable("SEEK");
        a.commit();
        a.refreshShared();
        a.eof = a.bof = false;
        a.found = hit = false;
        Ntx* ntx = a.control();
        if (!ntx) {
            a.phantom();
            return;
        }
        const IndexSlot& slot = *a.indexes[static_cast<size_t>(a.order - 1)];
        const auto& f = a.dbf.fields()[static_cast<size_t>(slot.field)];
        const std::string wanted = f.type == 'N' ? ntxNumberKey(codec::parseNumber(key), f.len, f.dec)
                                                 : std::string(key.substr(0, static_cast<size_t>(ntx->keySize())));
        bool any = ntx->seek(wanted) || ntx->valid();
        if (any) {
            a.stand(a.indexRecno(*ntx));
            a.cursorSynced = true;
        }
        while (any && !a.visible()) any = a.rawNext();
        // The key under the index cursor is the record's; the record itself is read only when asked for.
        if (any) hit = ntx->key().compare(0, wanted.size(), wanted) == 0;
        if (!any || (!hit && !soft)) a.phantom();
        a.found = hit;
    });
    return hit;
}

bool WorkArea::seek(double number, bool soft) {
    // The number as text: a numeric index takes it back as a number, a
    // character index compares its digits.
    char text[64];
    const bool whole = std::fabs(number) < 1e15 && number == std::trunc(number) && !std::signbit(number);
    // A whole number (every tape number) is written as "%.15g" writes it,
    // without the general formatter.
    const char* end = whole ? std::to_chars(text, text + sizeof text, static_cast<long long>(number)).ptr
                            : text + std::snprintf(text, sizeof text, "%.15g", number);
    return seek(std::string_view(text, static_cast<size_t>(end - text)), soft);
}

// --- filter ---------------------------------------------------------------

void WorkArea::setFilter(Filter filter) { impl_->filter = std::move(filter); }
void WorkArea::clearFilter() { impl_->filter = nullptr; }
bool WorkArea::hasFilter() const { return static_cast<bool>(impl_->filter); }
const Filter& WorkArea::filter() const { return impl_->filter; }

bool WorkArea::locate(const Filter& condition) {
    Impl& a = *impl_;
    a.found = false;
    if (!a.isOpen()) return false;
    guarded("LOCATE", a.given, [&] {
        a.commit();
        a.found = false;
        for (a.top(); !a.eof; a.skip(1))
            if (condition(*this)) {
                a.found = true;
                return;
            }
    });
    return a.found;
}

void WorkArea::eachShown(int field, const std::function<void(std::string_view)>& each) {
    Impl& a = *impl_;
    if (!a.isOpen() || field < 0 || field >= static_cast<int>(a.dbf.fields().size())) return;
    const size_t offset = static_cast<size_t>(a.dbf.offset(field));
    const size_t len = static_cast<size_t>(a.dbf.fields()[static_cast<size_t>(field)].len);
    guarded("COUNT", a.given, [&] {
        a.commit();
        a.refreshShared();
        if (!a.filter) {
            const bool skipErased = a.settings.skipErased;
            a.dbf.scan(offset + len, [&](const char* rec) {
                if (!(skipErased && rec[0] == '*')) each(std::string_view(rec + offset, len));
            });
            return;
        }
        KeepPosition keep(a);
        for (uint32_t n = 1; n <= a.dbf.count(); ++n) {
            a.stand(n);
            if (a.visible()) each(a.bytes(field));
        }
    });
}

long WorkArea::count() {
    Impl& a = *impl_;
    long n = 0;
    if (!a.isOpen()) return 0;
    guarded("COUNT", a.given, [&] {
        a.commit();
        n = 0;
        for (a.top(); !a.eof; a.skip(1)) ++n;
    });
    return n;
}

}  // namespace mq

// The open index: its file, a bounded cache of decoded pages and the cursor.
//
// Pages are read through page(), which checks each one as it comes in. Changed
// pages stay in the cache (never evicted while dirty) and reach the file only
// between operations, and never once any damage has been seen, so a damaged
// file is not written to.
#pragma once
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "services/table/file_io.h"
#include "services/table/ntx.h"
#include "services/table/ntx_page.h"
#include "services/table/record_map.h"

namespace mq {

struct Ntx::Impl {
    io::File file;
    io::RecordMap view;  // pages are copied from here; read from the file where it cannot map
    std::filesystem::path path;
    bool writable = false;
    bool damaged = false;
    ntx::Header hdr;
    ntx::Layout layout;
    bool headerDirty = false;
    std::array<unsigned char, ntx::kPageSize> headerOnDisk{};  // as last read or written: refresh() compares
    uint64_t pagesEnd = 0;  // where the next new page goes

    // The cached pages by page number (offset / page size), null where a
    // page is not in: a walk of an index larger than the cache looks up and
    // replaces a page every few steps, and a hash map's buckets cost a cache
    // miss or two for each. Eight bytes a page of the file.
    std::vector<std::unique_ptr<ntx::Page>> cached;
    // Pages trim() let go, kept for the next pages to come in, which spares
    // an allocation and a free for each.
    std::vector<std::unique_ptr<ntx::Page>> spare;
    // When each cached page was last asked for, side by side (Page::slot is
    // a page's place here), so that trim() finds the oldest without visiting
    // every page in the cache.
    struct Age {
        uint64_t used;
        ntx::Page* page;
    };
    std::vector<Age> ages, oldest;  // one per cached page; oldest: trim()'s working copy
    uint64_t clock = 0;
    ntx::Page* lastPage = nullptr;  // the page page() gave last: a walk asks for it again and again
    size_t dirtyCount = 0;

    // Cursor: from the root down, (page, item). Above the bottom entry the
    // item is the child taken (child[i] lies left of item i); the bottom
    // entry is the item the cursor stands on.
    std::vector<std::pair<uint32_t, int>> stack;
    bool onEntry = false;
    std::string curKey;
    uint32_t curRec = 0;

    int ks() const { return layout.keySize; }

    // --- the header and pages (ntx_file.cpp) ---
    // The header page as the file holds it now and where the file's pages
    // end; empty when it could be read, else what is wrong.
    std::string readHeaderPage(std::array<unsigned char, ntx::kPageSize>& raw, uint64_t& end);
    void takeHeader(ntx::Header h, const std::array<unsigned char, ntx::kPageSize>& raw, uint64_t end);
    ntx::Page& page(uint32_t off);
    ntx::Page* cachedPage(uint32_t off) const {
        const size_t n = off / ntx::kPageSize;
        return n < cached.size() && cached[n] && cached[n]->off == off ? cached[n].get() : nullptr;
    }
    // Where a page may lie: only such an offset gets a place in the cache.
    bool pageInFile(uint32_t off) const { return ntx::pageOffsetSound(off, pagesEnd); }
    // The page at off if it can be read and passes its checks, else null;
    // never raises, never marks the index damaged (read-ahead's look at
    // the next leaf).
    const ntx::Page* peekPage(uint32_t off) noexcept;
    // A clean entry for off (pageInFile), its content the caller's to fill.
    ntx::Page& cachePage(uint32_t off);
    void uncachePage(ntx::Page& p);      // kept in spare
    // A hint that the page at off is about to be read; reads nothing.
    void expectPage(uint32_t off) const;
    // Reads and checks a page without caching it (the verifier's walk).
    void loadPage(uint32_t off, ntx::Page& out);
    // The same, answering what is wrong (empty when sound) instead of raising.
    std::string readCheckedPage(uint32_t off, ntx::Page& out);
    bool readPage(uint32_t off, unsigned char* buf);
    void touch(ntx::Page& p);
    ntx::Page& allocPage();
    void freePage(ntx::Page& p);
    void writeDirty(bool withHeader);
    void writePages();
    void trim();  // between operations: keeps the cache within its bound
    void dropPages();  // every cached page, none of them changed
    size_t cacheBound() const;
    [[noreturn]] void damage(const std::string& why);
    void checkFreeList();

    // --- cursor (ntx_cursor.cpp) ---
    void push(uint32_t off, int i);
    // Goes down from the root taking, in every page, the first item for which
    // before(page, i) is false; ends in a leaf at that position.
    template <class Before>
    void descend(Before before);
    void descendLeft(uint32_t off);
    void descendRight(uint32_t off);
    bool settleForward();   // climbs while past a page's last item
    bool settleBackward();  // climbs while before a page's first item
    bool standHere();       // copies the entry under the cursor
    // Down to the leaf slot where (key, recno) belongs; seekEntry then stands
    // on the first entry not less than it.
    void descendToEntry(std::string_view key, uint32_t recno);
    bool seekEntry(std::string_view key, uint32_t recno);
    std::string fullKey(std::string_view key) const;       // blank-padded or cut to the key size
    void invalidate();

    // --- upkeep (ntx_update.cpp) ---
    void requireWritable();
    void splitUpward();
    void rebalanceUpward();
    void changed();
};

// A cursor operation cut short by a failure leaves no cursor: the caller may
// go on after the handler gave up, and a half-made path through the pages
// must never be followed. (A try block costs nothing until something throws;
// a walk makes one cursor operation a step.)
template <class Op>
decltype(auto) dropCursorOnFailure(Ntx::Impl& m, Op&& op) {
    try {
        return op();
    } catch (...) {
        m.invalidate();
        throw;
    }
}

}  // namespace mq

// Building an index in one go: sort the entries (in memory while they fit,
// else in sorted runs on disk merged back), then write the pages bottom-up in
// one sequential pass, into a new file that replaces the old one at the end.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <stdexcept>

#include "services/table/file_io.h"
#include "services/table/ntx.h"
#include "services/table/ntx_page.h"

namespace mq {
namespace {

// Memory for the entries held at once; beyond it they go to runs on disk.
constexpr size_t kSortBudget = size_t{32} << 20;
constexpr size_t kIoChunk = size_t{256} << 10;

// Files made beside the target, removed however the build ends.
struct TempFiles {
    std::vector<std::filesystem::path> paths;
    ~TempFiles() {
        std::error_code ec;
        for (auto& p : paths) std::filesystem::remove(p, ec);
    }
    std::filesystem::path make(const std::filesystem::path& target) { return paths.emplace_back(io::tempBeside(target)); }
};

[[noreturn]] void cannotCreate(const std::filesystem::path& file) {
    throw FailureError(Failure{FailureKind::OpenError, "", file.string(), std::strerror(errno)});
}

// An entry as sort record: the key, then the record number big-endian, so
// one byte comparison orders by key and then record number.
void putRecno(unsigned char* p, uint32_t r) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(r >> (24 - 8 * i));
}
uint32_t getRecno(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

class RunReader {
public:
    RunReader(const std::filesystem::path& path, size_t recSize, size_t bufRecords)
        : rs_(recSize), buf_(recSize * bufRecords) {
        if (!file_.open(path, io::File::Read)) cannotCreate(path);
    }
    void rewind() {
        off_ = 0;
        pos_ = len_ = 0;
        fill();
    }
    bool done() const { return pos_ >= len_; }
    const unsigned char* current() const { return buf_.data() + pos_; }
    void advance() {
        pos_ += rs_;
        if (pos_ >= len_) fill();
    }

private:
    void fill() {
        len_ = file_.readAt(buf_.data(), buf_.size(), off_) / rs_ * rs_;
        off_ += len_;
        pos_ = 0;
    }
    size_t rs_;
    std::vector<unsigned char> buf_;
    io::File file_;
    uint64_t off_ = 0;
    size_t pos_ = 0, len_ = 0;
};

class SortedEntries {
public:
    SortedEntries(const std::filesystem::path& target, int keySize, bool unique, TempFiles& temps)
        : target_(target), ks_(static_cast<size_t>(keySize)), rs_(ks_ + 4), unique_(unique), temps_(temps),
          chunkRecords_(kSortBudget / (rs_ + sizeof(SortKey))) {}

    void add(const NtxEntry& e) {
        if (chunk_.size() >= chunkRecords_ * rs_) spill();
        const size_t at = chunk_.size();
        if (at + rs_ > chunk_.capacity())  // grow in steps that never pass the budget
            chunk_.reserve(std::min(std::max(chunk_.capacity() * 2, kIoChunk), chunkRecords_ * rs_));
        chunk_.resize(at + rs_, ' ');
        std::memcpy(chunk_.data() + at, e.key.data(), std::min(e.key.size(), ks_));
        putRecno(chunk_.data() + at + ks_, e.recno);
        ++total_;
    }

    // Ends the input; returns how many entries next() will give.
    uint64_t finish() {
        if (!runs_.empty()) {
            spill();
            std::vector<unsigned char>().swap(chunk_);
            const size_t bufRecords = std::clamp<size_t>(kSortBudget / 2 / runs_.size() / rs_, 16, 4096);
            for (auto& path : runs_) readers_.emplace_back(path, rs_, bufRecords);
        } else {
            sortChunk();
        }
        rewind();
        if (!unique_) return total_;
        uint64_t n = 0;
        for (const unsigned char* rec; next(rec);) ++n;
        rewind();
        return n;
    }

    // The next entry in (key, record number) order; a unique index skips a
    // key equal to the one before.
    bool next(const unsigned char*& rec) {
        for (;;) {
            if (!pull(rec)) return false;
            if (!unique_ || !havePrev_ || std::memcmp(prev_.data(), rec, ks_) != 0) break;
        }
        if (unique_) prev_.assign(reinterpret_cast<const char*>(rec), ks_);
        havePrev_ = true;
        return true;
    }

    size_t keySize() const { return ks_; }

private:
    // Sorts by the records' bytes eight at a time: the entries, as (word,
    // record) pairs side by side, are sorted on one big-endian word, and each
    // run of equal words again on the next word. Every comparison is one
    // integer compare on adjacent memory, and long shared key beginnings
    // (titles starting "The ") cost one pass per word, not one per compare.
    void sortChunk() {
        const size_t n = chunk_.size() / rs_;
        order_.resize(n);
        for (size_t i = 0; i < n; ++i) order_[i] = {word(i, 0), static_cast<uint32_t>(i)};
        sortFrom(0, n, 0);
    }

    uint64_t word(size_t i, size_t at) const {
        uint64_t v = 0;
        std::memcpy(&v, chunk_.data() + i * rs_ + at, std::min<size_t>(8, rs_ - at));
        return __builtin_bswap64(v);
    }

    void sortFrom(size_t lo, size_t hi, size_t at) {
        const auto first = order_.begin() + static_cast<std::ptrdiff_t>(lo);
        const auto last = order_.begin() + static_cast<std::ptrdiff_t>(hi);
        auto less = [](const SortKey& a, const SortKey& b) { return a.word < b.word; };
        if (!std::is_sorted(first, last, less)) std::sort(first, last, less);  // blank stretches are already in order
        if (at + 8 >= rs_) return;  // the record number ends every record: no two are equal
        for (size_t i = lo; i < hi;) {
            size_t j = i + 1;
            while (j < hi && order_[j].word == order_[i].word) ++j;
            if (j - i > 1) {
                for (size_t k = i; k < j; ++k) order_[k].word = word(order_[k].record, at + 8);
                sortFrom(i, j, at + 8);
            }
            i = j;
        }
    }

    void spill() {
        sortChunk();
        io::File run;
        const auto& path = runs_.emplace_back(temps_.make(target_));
        if (!run.open(path, io::File::Create)) cannotCreate(path);
        std::vector<unsigned char> out;
        out.reserve(kIoChunk + rs_);
        uint64_t off = 0;
        auto writeOut = [&] {
            run.writeAt(out.data(), out.size(), off);
            off += out.size();
            out.clear();
        };
        for (const SortKey& k : order_) {
            const unsigned char* rec = chunk_.data() + static_cast<size_t>(k.record) * rs_;
            out.insert(out.end(), rec, rec + rs_);
            if (out.size() >= kIoChunk) writeOut();
        }
        if (!out.empty()) writeOut();
        chunk_.clear();
        order_.clear();
    }

    void rewind() {
        pos_ = 0;
        havePrev_ = false;
        for (auto& r : readers_) r.rewind();
        pulled_ = kNone;
        while (!heap_.empty()) heap_.pop();
        for (size_t i = 0; i < readers_.size(); ++i)
            if (!readers_[i].done()) heap_.push(i);
    }

    bool pull(const unsigned char*& rec) {
        if (readers_.empty()) {
            if (pos_ >= order_.size()) return false;
            rec = chunk_.data() + order_[pos_++].record * rs_;
            return true;
        }
        if (pulled_ != kNone) {  // the record handed out last time is used up now
            readers_[pulled_].advance();
            if (!readers_[pulled_].done()) heap_.push(pulled_);
            pulled_ = kNone;
        }
        if (heap_.empty()) return false;
        pulled_ = heap_.top();
        heap_.pop();
        rec = readers_[pulled_].current();
        return true;
    }

    struct Later {
        const std::vector<RunReader>* readers;
        size_t rs;
        bool operator()(size_t a, size_t b) const {
            return std::memcmp((*readers)[a].current(), (*readers)[b].current(), rs) > 0;
        }
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    std::filesystem::path target_;
    size_t ks_, rs_;
    bool unique_;
    TempFiles& temps_;
    size_t chunkRecords_;
    std::vector<unsigned char> chunk_;
    struct SortKey {
        uint64_t word;  // eight bytes of the record, big-endian
        uint32_t record;
    };
    std::vector<SortKey> order_;
    std::vector<std::filesystem::path> runs_;
    std::vector<RunReader> readers_;
    std::priority_queue<size_t, std::vector<size_t>, Later> heap_{Later{&readers_, rs_}};
    uint64_t total_ = 0;
    size_t pos_ = 0;
    size_t pulled_ = kNone;
    std::string prev_;
    bool havePrev_ = false;
};

// Writes a balanced tree of a known number of entries: every subtree spreads
// its entries evenly over as few children as can hold them, so all leaves lie
// at one depth and pages are at least about half full.
class TreeWriter {
public:
    TreeWriter(io::File& out, const ntx::Layout& layout, SortedEntries& src) : out_(out), layout_(layout), src_(src) {}

    uint32_t write(uint64_t n) {
        int height = 1;
        while (capacity(height) < n) ++height;
        const uint32_t root = subtree(height, n);
        flushPages();
        return root;
    }

private:
    uint64_t capacity(int height) const {
        uint64_t cap = 0;
        for (int h = 0; h < height && cap < (uint64_t{1} << 56); ++h) cap = cap * (layout_.maxItems + 1) + layout_.maxItems;
        return cap;
    }

    void take(ntx::Page& p) {
        const unsigned char* rec = nullptr;
        if (!src_.next(rec)) throw std::logic_error("index build ran out of entries");
        p.insertItem(p.count(), std::string_view(reinterpret_cast<const char*>(rec), src_.keySize()),
                     getRecno(rec + src_.keySize()), layout_.keySize);
    }

    uint32_t subtree(int height, uint64_t n) {
        ntx::Page p;
        if (height == 1) {
            for (uint64_t i = 0; i < n; ++i) take(p);
            p.child.assign(n + 1, 0);
            return emit(p);
        }
        const uint64_t below = capacity(height - 1);
        const uint64_t k = std::max<uint64_t>(1, (n + 1 + below) / (below + 1));  // children needed
        const uint64_t spread = n - (k - 1);
        for (uint64_t j = 0; j < k; ++j) {
            p.child.push_back(subtree(height - 1, spread / k + (j < spread % k ? 1 : 0)));
            if (j + 1 < k) take(p);
        }
        return emit(p);
    }

    uint32_t emit(const ntx::Page& p) {
        if (next_ > UINT32_MAX - ntx::kPageSize) throw std::length_error("index too large for the NTX layout");
        const size_t at = pending_.size();
        pending_.resize(at + ntx::kPageSize);
        ntx::encodePage(p, layout_, pending_.data() + at);
        const auto off = static_cast<uint32_t>(next_);
        next_ += ntx::kPageSize;
        if (pending_.size() >= kIoChunk) flushPages();
        return off;
    }

    void flushPages() {
        out_.writeAt(pending_.data(), pending_.size(), written_);
        written_ += pending_.size();
        pending_.clear();
    }

    io::File& out_;
    ntx::Layout layout_;
    SortedEntries& src_;
    std::vector<unsigned char> pending_;
    uint64_t next_ = ntx::kPageSize;
    uint64_t written_ = ntx::kPageSize;
};

}  // namespace

void Ntx::build(const std::filesystem::path& path, const std::string& keyExpr, int keySize, int keyDec, bool unique,
                const NtxSource& entries) {
    if (keySize < 1 || keySize > ntx::kMaxKeySize) throw std::invalid_argument("NTX key size out of range");
    TempFiles temps;
    SortedEntries sorted(path, keySize, unique, temps);
    for (NtxEntry e; entries(e);) sorted.add(e);
    const uint64_t n = sorted.finish();

    ntx::Header h;
    h.keySize = keySize;
    h.keyDec = keyDec;
    h.maxItems = ntx::maxItemsFor(keySize);
    h.keyExpr = keyExpr;
    h.unique = unique;
    const ntx::Layout layout{keySize, h.maxItems};

    const auto tmp = temps.make(path);
    io::File out;
    if (!out.open(tmp, io::File::Create)) cannotCreate(tmp);
    h.root = TreeWriter(out, layout, sorted).write(n);
    std::array<unsigned char, ntx::kPageSize> buf{};
    ntx::encodeHeader(h, buf.data());
    out.writeAt(buf.data(), buf.size(), 0);
    out.close();
    io::replaceFile(tmp, path);
}

}  // namespace mq

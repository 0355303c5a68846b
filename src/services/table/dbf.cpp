#include "services/table/dbf.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "services/table/field_codec.h"
#include "services/table/locks.h"

namespace mq {
namespace {
constexpr size_t kCacheBytes = 256 * 1024;
constexpr uint64_t kScanAheadBytes = 32 * 1024;
constexpr char kEnd = 0x1A;

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void put16(char* p, unsigned v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8 & 0xFF);
}
void put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// A field name folded to upper case in 16 bytes, its length in the last, so
// one name lookup is two word comparisons per field. Stored names have at
// most 10 characters; a longer one gives no key and matches no field.
std::optional<Dbf::NameKey> nameKey(std::string_view name) {
    if (name.size() > 10) return std::nullopt;
    unsigned char bytes[16] = {};
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        bytes[i] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    bytes[15] = static_cast<unsigned char>(name.size());
    Dbf::NameKey key;
    std::memcpy(key.data(), bytes, sizeof bytes);
    return key;
}

void putToday(char* p) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    p[0] = static_cast<char>(tm.tm_year);  // years since 1900
    p[1] = static_cast<char>(tm.tm_mon + 1);
    p[2] = static_cast<char>(tm.tm_mday);
}

bool validField(const FieldDef& f, std::string* why) {
    auto bad = [&](const char* what) {
        if (why) *why = "field " + f.name + ": " + what;
        return false;
    };
    if (f.name.empty() || f.name.size() > 10) return bad("name must have 1 to 10 characters");
    switch (f.type) {
        case 'C': return f.len >= 1 && f.len <= 254 && f.dec == 0 ? true : bad("bad width");
        case 'N': return f.len >= 1 && f.len <= 20 && f.dec >= 0 && (f.dec == 0 || f.dec <= f.len - 2) ? true
                                                                                                     : bad("bad width");
        case 'D': return f.len == 8 ? true : bad("bad width");
        case 'L': return f.len == 1 ? true : bad("bad width");
        case 'M': return f.len == 10 ? true : bad("bad width");
        default: return bad("unknown type");
    }
}
}  // namespace

std::string dbfHeader(const std::vector<FieldDef>& fields, uint32_t count, uint8_t codePageMark) {
    int recordSize = 1;
    bool memo = false;
    for (const auto& f : fields) {
        recordSize += f.len;
        memo = memo || f.type == 'M';
    }
    const size_t headerSize = 32 + 32 * fields.size() + 1;
    std::string h(headerSize, '\0');
    h[0] = static_cast<char>(memo ? 0x83 : 0x03);
    putToday(&h[1]);
    put32(&h[4], count);
    put16(&h[8], static_cast<unsigned>(headerSize));
    put16(&h[10], static_cast<unsigned>(recordSize));
    h[29] = static_cast<char>(codePageMark);
    for (size_t i = 0; i < fields.size(); ++i) {
        char* d = &h[32 + 32 * i];
        const std::string name = codec::upper(fields[i].name);
        std::memcpy(d, name.data(), std::min<size_t>(name.size(), 10));
        d[11] = fields[i].type;
        // A character field wider than 255 (another program's) keeps the
        // high byte of its width in the decimals, as it was read.
        const bool wide = fields[i].type == 'C' && fields[i].len > 255;
        d[16] = static_cast<char>(fields[i].len & 0xFF);
        d[17] = static_cast<char>(wide ? fields[i].len >> 8 : fields[i].dec);
    }
    h[headerSize - 1] = 0x0D;
    return h;
}

bool Dbf::checkFields(const std::vector<FieldDef>& fields, std::string* why) {
    if (fields.empty() || fields.size() > 1024) {
        if (why) *why = "a table needs 1 to 1024 fields";
        return false;
    }
    int size = 1;
    for (const auto& f : fields) {
        if (!validField(f, why)) return false;
        size += f.len;
    }
    if (size > 65535) {
        if (why) *why = "record too long";
        return false;
    }
    return true;
}

void Dbf::create(const std::filesystem::path& path, const std::vector<FieldDef>& fields) {
    io::File f;
    if (!f.open(path, io::File::Create)) throw std::system_error(errno, std::generic_category(), path.string());
    std::string h = dbfHeader(fields, 0);
    h.push_back(kEnd);
    f.writeAt(h.data(), h.size(), 0);
}

bool Dbf::open(const std::filesystem::path& path, bool writable, std::string* why) {
    close();
    writable_ = writable;
    if (!file_.open(path, writable ? io::File::ReadWrite : io::File::Read)) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    if (!readHeader(why)) {
        file_.close();
        return false;
    }
    return true;
}

bool Dbf::readHeader(std::string* why) {
    auto bad = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    const uint64_t size = file_.size();
    unsigned char h[32];
    if (size < 33 || file_.readAt(h, 32, 0) != 32) return bad("file too short for a table header");
    if ((h[0] & 0x07) != 0x03) return bad("not a dBASE III table");
    const uint32_t count = u32(h + 4);
    headerSize_ = u16(h + 8);
    recordSize_ = u16(h + 10);
    codePageMark_ = h[29];
    if (headerSize_ < 65 || static_cast<uint64_t>(headerSize_) > size) return bad("header length out of range");
    if (recordSize_ < 2) return bad("record length out of range");
    std::vector<unsigned char> desc(static_cast<size_t>(headerSize_) - 32);
    if (file_.readAt(desc.data(), desc.size(), 32) != desc.size()) return bad("header cut short");
    fields_.clear();
    nameKeys_.clear();
    offsets_.clear();
    int offset = 1;
    size_t at = 0;
    for (; at + 32 <= desc.size() && desc[at] != 0x0D; at += 32) {
        const unsigned char* d = &desc[at];
        FieldDef f;
        size_t nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        f.name = codec::upper(std::string(reinterpret_cast<const char*>(d), std::min<size_t>(nameLen, 10)));
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = static_cast<char>(std::toupper(d[11]));
        f.len = d[16];
        f.dec = d[17];
        if (f.type == 'C' && f.dec != 0) {  // wide character fields keep the high byte in the decimals
            f.len += 256 * f.dec;
            f.dec = 0;
        }
        if (!validField(f, why) && !(f.type == 'C' && f.len <= 65534)) return false;
        fields_.push_back(f);
        // A name given twice (another program's table) finds its first field
        // only: the later one gets a key no name folds to.
        const NameKey key = *nameKey(f.name);
        const bool again = std::find(nameKeys_.begin(), nameKeys_.end(), key) != nameKeys_.end();
        nameKeys_.push_back(again ? NameKey{~0ull, ~0ull} : key);
        offsets_.push_back(offset);
        offset += f.len;
    }
    if (fields_.empty()) return bad("no field descriptors");
    if (at >= desc.size() || desc[at] != 0x0D) {
        // Some writers leave out the terminator when the header ends exactly there.
        if (at != desc.size()) return bad("field descriptors not terminated");
    }
    if (offset != recordSize_) return bad("record length does not match the fields");
    const uint64_t fit = (size - static_cast<uint64_t>(headerSize_)) / static_cast<uint64_t>(recordSize_);
    count_ = static_cast<uint32_t>(std::min<uint64_t>(count, fit));
    cacheCount_ = 0;
    lastRead_ = 0;
    changed_ = false;
    map_.reset();
    jumped_.assign(static_cast<size_t>(recordSize_), ' ');
    cache_.assign(std::max(kCacheBytes / static_cast<size_t>(recordSize_), size_t{1}) *
                      static_cast<size_t>(recordSize_),
                  ' ');
    tail_.clear();
    tail_.reserve(cache_.size() + 1);  // never grows: records handed out stay in place
    return true;
}

int Dbf::fieldIndex(std::string_view name) const {
    const auto key = nameKey(name);
    if (!key) return -1;
    // The field asked for is mostly the last one found again (a filter) or
    // the next (a record filled in field by field): the search starts there.
    const size_t count = nameKeys_.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (lastFound_ + k) % count;
        if (nameKeys_[i][0] == (*key)[0] && nameKeys_[i][1] == (*key)[1]) {
            lastFound_ = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Dbf::hasMemo() const {
    for (const auto& f : fields_)
        if (f.type == 'M') return true;
    return false;
}

void Dbf::close() {
    if (file_.isOpen()) {
        try {
            flush();
        } catch (...) {
            file_.close();
            throw;
        }
    }
    file_.close();
    fields_.clear();
    nameKeys_.clear();
    offsets_.clear();
    count_ = 0;
    cacheCount_ = 0;
    tail_.clear();
    map_.reset();
}

void Dbf::abandon() {
    tail_.clear();
    changed_ = false;
    file_.close();
    close();
}

void Dbf::flushTail() {
    if (tail_.empty()) return;
    const uint64_t off = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(tailFirst_ - 1) * recordSize_;
    // The end marker goes with the appended records, so the file is whole after each write.
    tail_.push_back(kEnd);
    try {
        file_.writeAt(tail_.data(), tail_.size(), off);
    } catch (...) {
        tail_.pop_back();  // kept whole for a retry
        // A disk that filled part way through leaves the start of a record
        // over the end marker, where readers that go by the marker find one
        // more record: the file is cut back to its last counted record and
        // the marker, whose byte keeps the room it had.
        try {
            file_.truncate(off + 1);
            file_.writeAt(&kEnd, 1, off);
        } catch (...) {
            // The first failure is the one reported; the next open settles the rest.
        }
        throw;
    }
    tail_.clear();
    changed_ = true;
}

void Dbf::flush(bool lockHeader) {
    flushTail();
    if (!changed_ || !writable_) return;
    if (!lockHeader) return writeHeader();
    const int fd = file_.fd();
    if (!locks::take(fd, locks::Write, locks::kHeaderByte)) return;
    const locks::Held header(fd, locks::kHeaderByte);
    writeHeader();
}

void Dbf::writeHeader() {
    // Another program sharing the table may have appended since the count
    // was read: the header never counts fewer records than it does now.
    refreshCount();
    char h[8];
    h[0] = static_cast<char>(fields_.empty() ? 0x03 : (hasMemo() ? 0x83 : 0x03));
    putToday(&h[1]);
    put32(&h[4], count_);
    file_.writeAt(h, sizeof h, 0);
    const uint64_t end = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(count_) * recordSize_;
    file_.writeAt(&kEnd, 1, end);
    changed_ = false;
}

std::string_view Dbf::recordPrefix(uint32_t n, size_t upto) {
    const size_t rs = static_cast<size_t>(recordSize_);
    if (!tail_.empty() && n >= tailFirst_ && n <= count_) return {tail_.data() + (n - tailFirst_) * rs, rs};
    if (n >= cacheFirst_ && n < cacheFirst_ + cacheCount_) {
        lastRead_ = n;
        return {cache_.data() + (n - cacheFirst_) * rs, rs};
    }
    // Sequential reading fills the whole buffer; a jump reads the one record.
    const bool sequential = n == lastRead_ + 1;
    lastRead_ = n;
    if (!sequential) return jumpRecord(n, std::min(upto, rs));
    const uint32_t perBlock = static_cast<uint32_t>(cache_.size() / rs);
    const uint32_t want = std::min(perBlock, count_ - n + 1);
    const uint64_t off = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(n - 1) * rs;
    const size_t got = file_.readAt(cache_.data(), want * rs, off) / rs;
    if (got == 0) pastTheEnd();
    cacheFirst_ = n;
    cacheCount_ = static_cast<uint32_t>(got);
    return {cache_.data(), rs};
}

std::string_view Dbf::jumpRecord(uint32_t n, size_t upto) {
    const size_t rs = static_cast<size_t>(recordSize_);
    const uint64_t off = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(n - 1) * rs;
    // The view grows with the file (records appended since it was made).
    if (map_.reach(file_.fd(), off + rs) && copyFromView(jumped_.data(), upto, off)) return {jumped_.data(), upto};
    if (file_.readAt(jumped_.data(), rs, off) != rs) pastTheEnd();
    return {jumped_.data(), rs};
}

void Dbf::scan(size_t upto, const std::function<void(const char*)>& each) {
    const size_t rs = static_cast<size_t>(recordSize_);
    upto = std::min(upto, rs);
    const uint64_t end = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(count_) * rs;
    // Without a view, or with the file cut short under the count, the
    // records come through the read buffer, whole, which meets the file's
    // end where it now is.
    if (count_ > 0 && !map_.reach(file_.fd(), end)) {
        for (uint32_t n = 1; n <= count_; ++n) each(record(n));
        return;
    }
    // Each record is apt to start a new page, where the processor's own read
    // ahead stops: ask for the ones a few pages on meanwhile.
    const uint64_t ahead = std::max<uint64_t>(kScanAheadBytes / rs, 1) * rs;
    std::string prefix(upto, ' ');
    for (uint64_t off = headerSize_; off < end; off += rs) {
        map_.prefetch(off + ahead, upto);
        if (!copyFromView(prefix.data(), upto, off)) pastTheEnd();
        each(prefix.data());
    }
}

// A file cut short under the view can show zeros past its new end, up to
// the next large page of the page cache, instead of faulting. A record
// starts with its deletion flag, a blank or '*', so one that starts with a
// zero byte is read again from the file, which answers where it now ends
// (and gives a writer that did put a zero there its own bytes back).
bool Dbf::copyFromView(char* out, size_t n, uint64_t off) {
    if (!map_.copy(out, n, off)) return false;
    return out[0] != '\0' || file_.readAt(out, n, off) == n;
}

void Dbf::prefetch(uint32_t n, size_t upto) const {
    const size_t rs = static_cast<size_t>(recordSize_);
    map_.prefetch(static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(n - 1) * rs, std::min(upto, rs));
}

void Dbf::pastTheEnd() {
    cacheCount_ = 0;
    throw FailureError({FailureKind::OpenError, "READ", path().string(), "record past the end of the file"});
}

void Dbf::write(uint32_t n, const char* rec) {
    const size_t rs = static_cast<size_t>(recordSize_);
    const uint64_t off = static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(n - 1) * rs;
    if (n > count_) {
        // Appended records gather in the tail and go to the file together.
        if (tail_.size() + rs + 1 > tail_.capacity()) flushTail();
        if (tail_.empty()) tailFirst_ = n;
        tail_.append(rec, rs);
        count_ = n;
        return;
    }
    if (!tail_.empty() && n >= tailFirst_) {
        std::memcpy(tail_.data() + (n - tailFirst_) * rs, rec, rs);
        return;
    }
    file_.writeAt(rec, rs, off);
    changed_ = true;
    if (n >= cacheFirst_ && n < cacheFirst_ + cacheCount_) std::memcpy(cache_.data() + (n - cacheFirst_) * rs, rec, rs);
}

bool Dbf::readOnDisk(uint32_t n, std::string& out) const {
    if (n == 0 || (!tail_.empty() && n >= tailFirst_)) return false;
    const size_t rs = static_cast<size_t>(recordSize_);
    out.resize(rs);
    return file_.readAt(out.data(), rs, static_cast<uint64_t>(headerSize_) + static_cast<uint64_t>(n - 1) * rs) == rs;
}

uint32_t Dbf::countOnDisk() const {
    unsigned char h[8];
    if (file_.readAt(h, 8, 0) != 8) return count_;
    const uint64_t size = file_.size();
    const uint64_t fit = size > static_cast<uint64_t>(headerSize_)
                             ? (size - static_cast<uint64_t>(headerSize_)) / static_cast<uint64_t>(recordSize_)
                             : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(u32(h + 4), fit));
}

void Dbf::moveTail(uint32_t first) {
    count_ = first + tailCount() - 1;
    tailFirst_ = first;
    forget();
}

void Dbf::refreshCount() {
    unsigned char h[8];
    // The count as the view shows it, without a system call: when it is the
    // one known, the file's size could change nothing below.
    if (map_.reach(file_.fd(), 8) && map_.copy(h, 8, 0) && u32(h + 4) == count_) return;
    if (file_.readAt(h, 8, 0) != 8) return;
    const uint64_t size = file_.size();
    const uint64_t fit = size > static_cast<uint64_t>(headerSize_)
                             ? (size - static_cast<uint64_t>(headerSize_)) / static_cast<uint64_t>(recordSize_)
                             : 0;
    // Records this handle appended count even before its header reached the disk.
    const uint32_t count = std::max(count_, static_cast<uint32_t>(std::min<uint64_t>(u32(h + 4), fit)));
    if (count != count_) {
        count_ = count;
        forget();
    }
}

std::string Dbf::blankRecord() const { return std::string(static_cast<size_t>(recordSize_), ' '); }

}  // namespace mq

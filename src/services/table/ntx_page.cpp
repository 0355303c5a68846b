#include "services/table/ntx_page.h"

#include <bit>
#include <cstring>

#include "services/base/failure.h"

namespace mq::ntx {
namespace {

uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Whether key a sorts after key b, bytes unsigned as memcmp compares them.
// Eight bytes at a time, inline: every page read checks the order of all its
// keys, and a call to memcmp for each cost more than the rest of the check.
bool sortsAfter(const char* a, const char* b, size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x == y) continue;
        if constexpr (std::endian::native == std::endian::little) {
            x = __builtin_bswap64(x);
            y = __builtin_bswap64(y);
        }
        return x > y;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return static_cast<unsigned char>(*a) > static_cast<unsigned char>(*b);
    return false;
}

}  // namespace

void Page::expectRewrite() const {
    auto ask = [](const void* data, size_t n) {
        const auto* from = static_cast<const char*>(data);
        for (size_t at = 0; at < n; at += 64) __builtin_prefetch(from + at, 1);
    };
    ask(keys.data(), keys.size());
    ask(rec.data(), rec.size() * sizeof(uint32_t));
    ask(child.data(), child.size() * sizeof(uint32_t));
}

void Page::insertItem(int i, std::string_view key, uint32_t recno, int keySize) {
    rec.insert(rec.begin() + i, recno);
    keys.insert(static_cast<size_t>(i) * keySize, key.data(), keySize);
}

void Page::eraseItem(int i, int keySize) {
    rec.erase(rec.begin() + i);
    keys.erase(static_cast<size_t>(i) * keySize, keySize);
}

void Page::setItem(int i, std::string_view key, uint32_t recno, int keySize) {
    rec[i] = recno;
    keys.replace(static_cast<size_t>(i) * keySize, keySize, key.data(), keySize);
}

std::string decodeHeader(const unsigned char* buf, uint64_t pagesEnd, Header& h) {
    h.signature = get16(buf);
    if ((h.signature & 0xFF) != 6 && (h.signature & 0xFF) != 3) return "bad signature";
    h.version = get16(buf + 2);
    h.root = get32(buf + 4);
    h.freeHead = get32(buf + 8);
    const int itemSize = get16(buf + 12);
    h.keySize = get16(buf + 14);
    h.keyDec = get16(buf + 16);
    h.maxItems = get16(buf + 18);
    if (h.keySize < 1 || h.keySize > kMaxKeySize) return "key size out of range";
    if (itemSize != h.keySize + 8) return "item size does not match the key size";
    if (h.keyDec >= h.keySize && h.keyDec != 0) return "key decimals out of range";
    if (h.maxItems < 2 || h.maxItems > maxItemsFor(h.keySize)) return "item count per page out of range";
    if (!pageOffsetSound(h.root, pagesEnd)) return "root page out of range";
    if (h.freeHead != 0 && !pageOffsetSound(h.freeHead, pagesEnd)) return "free page list out of range";
    const auto* expr = reinterpret_cast<const char*>(buf + 22);
    h.keyExpr.assign(expr, strnlen(expr, kExprSize - 1));
    h.unique = buf[278] != 0;
    std::memcpy(h.raw.data(), buf, kPageSize);
    return {};
}

std::string decodePage(const unsigned char* buf, uint32_t off, const Layout& layout, uint64_t pagesEnd, Page& p) {
    const int count = get16(buf);
    if (count > layout.maxItems) return "item count beyond the page's capacity";
    p.off = off;
    p.child.resize(count + 1);
    p.rec.resize(count);
    p.keys.resize(static_cast<size_t>(count) * layout.keySize);
    const size_t ks = static_cast<size_t>(layout.keySize);
    const char* previous = nullptr;  // compared where it was read: the page's own copy may still be on its way
    for (int i = 0; i <= count; ++i) {
        const int slot = get16(buf + 2 + 2 * i);
        if (slot < layout.firstSlot() || slot + layout.itemSize() > static_cast<int>(kPageSize))
            return "item offset out of range";
        const uint32_t child = get32(buf + slot);
        if (child != 0 && (!pageOffsetSound(child, pagesEnd) || child == off)) return "child page out of range";
        if (i > 0 && (child == 0) != (p.child[0] == 0)) return "page mixes leaf and branch items";
        p.child[i] = child;
        if (i == count) break;
        p.rec[i] = get32(buf + slot + 4);
        const char* key = reinterpret_cast<const char*>(buf + slot + 8);
        if (previous && sortsAfter(previous, key, ks)) return "keys out of order";
        std::memcpy(p.keys.data() + static_cast<size_t>(i) * ks, key, ks);
        previous = key;
    }
    return {};
}

void encodeHeader(const Header& h, unsigned char* buf) {
    std::memcpy(buf, h.raw.data(), kPageSize);
    put16(buf, h.signature);
    put16(buf + 2, h.version);
    put32(buf + 4, h.root);
    put32(buf + 8, h.freeHead);
    put16(buf + 12, static_cast<unsigned>(h.keySize + 8));
    put16(buf + 14, static_cast<unsigned>(h.keySize));
    put16(buf + 16, static_cast<unsigned>(h.keyDec));
    put16(buf + 18, static_cast<unsigned>(h.maxItems));
    put16(buf + 20, static_cast<unsigned>(h.maxItems / 2));
    std::memset(buf + 22, 0, kExprSize);
    std::memcpy(buf + 22, h.keyExpr.data(), std::min<size_t>(h.keyExpr.size(), kExprSize - 1));
    buf[278] = h.unique ? 1 : 0;
}

// Items go in slot order after the offset table; the slot after the last item
// holds the right-most child with record number 0, as readers expect.
void encodePage(const Page& p, const Layout& layout, unsigned char* buf) {
    std::memset(buf, 0, kPageSize);
    put16(buf, static_cast<unsigned>(p.count()));
    for (int i = 0; i <= layout.maxItems; ++i) {
        const int slot = layout.firstSlot() + i * layout.itemSize();
        put16(buf + 2 + 2 * i, static_cast<unsigned>(slot));
        if (i > p.count()) continue;
        put32(buf + slot, p.child[i]);
        if (i == p.count()) continue;
        put32(buf + slot + 4, p.rec[i]);
        std::memcpy(buf + slot + 8, p.keys.data() + static_cast<size_t>(i) * layout.keySize, layout.keySize);
    }
}

void corrupted(const std::filesystem::path& file, const std::string& why) {
    throw FailureError(Failure{FailureKind::IndexCorrupted, "", file.string(), why});
}

}  // namespace mq::ntx

// The NTX file's two record kinds, the header page and a B-tree page, decoded
// into plain structures and checked as they are read: nothing decoded from a
// file is trusted before it passes these checks.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mq::ntx {

constexpr uint32_t kPageSize = 1024;
constexpr int kMaxKeySize = 256;
constexpr int kExprSize = 256;   // key expression field at offset 22
constexpr size_t kMaxDepth = 32;  // no sane tree is this deep; deeper means a loop

// Items that fit in one page for a key size: the count, the offset table and
// the item slots, plus the slot that carries only the right-most child.
inline int maxItemsFor(int keySize) { return static_cast<int>((kPageSize - 2) / (keySize + 10)) - 1; }

// Where the pages of a file of this size end: a last page cut short counts whole.
inline uint64_t pagesEndFor(uint64_t fileSize) { return (fileSize + kPageSize - 1) / kPageSize * kPageSize; }

// Where a page may lie in a file whose pages end at pagesEnd.
inline bool pageOffsetSound(uint64_t off, uint64_t pagesEnd) {
    return off >= kPageSize && off % kPageSize == 0 && off + kPageSize <= pagesEnd;
}

struct Header {
    uint16_t signature = 6;
    uint16_t version = 1;
    uint32_t root = 0;
    uint32_t freeHead = 0;
    int keySize = 0;
    int keyDec = 0;
    int maxItems = 0;
    std::string keyExpr;
    bool unique = false;
    // The page as read, so the fields past the unique flag (written by other
    // programs) survive a rewrite of the header.
    std::array<unsigned char, kPageSize> raw{};
};

struct Page {
    uint32_t off = 0;
    std::vector<uint32_t> child;  // count + 1 entries; all 0 in a leaf
    std::vector<uint32_t> rec;    // count entries
    std::string keys;             // count * keySize bytes
    bool dirty = false;
    size_t slot = 0;  // the page cache's own: where its age is kept

    int count() const { return static_cast<int>(rec.size()); }
    bool leaf() const { return child.empty() || child[0] == 0; }
    std::string_view key(int i, int keySize) const {
        return std::string_view(keys).substr(static_cast<size_t>(i) * keySize, keySize);
    }
    void clear(uint32_t onlyChild) {
        child.assign(1, onlyChild);
        rec.clear();
        keys.clear();
    }
    // A hint that the page is about to be decoded into: its buffers are
    // asked for, for writing.
    void expectRewrite() const;
    // Adds an item at i; the child vector is the caller's to adjust.
    void insertItem(int i, std::string_view key, uint32_t recno, int keySize);
    void eraseItem(int i, int keySize);
    void setItem(int i, std::string_view key, uint32_t recno, int keySize);
};

// The shape the header gives every page.
struct Layout {
    int keySize = 0;
    int maxItems = 0;
    int itemSize() const { return keySize + 8; }
    int firstSlot() const { return 2 + 2 * (maxItems + 1); }
};

// Both return an empty string when the bytes are sound, else what is wrong.
std::string decodeHeader(const unsigned char* buf, uint64_t pagesEnd, Header& out);
// pagesEnd: the first offset past the last page a child may name.
std::string decodePage(const unsigned char* buf, uint32_t off, const Layout& layout, uint64_t pagesEnd, Page& out);

void encodeHeader(const Header& h, unsigned char* buf);
void encodePage(const Page& p, const Layout& layout, unsigned char* buf);

// Raises "index file corrupted" for file.
[[noreturn]] void corrupted(const std::filesystem::path& file, const std::string& why);

}  // namespace mq::ntx

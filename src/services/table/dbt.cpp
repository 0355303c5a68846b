/*
 * Stores memo texts as runs of blocks in one file and finds them again by their first block
 * number. A table's memo field holds that number as text, which memoBlock() turns into the value
 * Dbt::read() takes. Dbt::write() puts each text past the existing blocks and returns where it
 * starts, the only way back to it. The header's free block number, low byte first, is checked
 * against the file's size on opening.
 */
#include "services/table/dbt.h"

#include <cstring>
#include <system_error>

#include "services/table/locks.h"

namespace mq {

// A dot counts only after the last separator: "a/stock.dbf" gives "a/stock.DBT", while
// "v1.2/stock" gives "v1.2/stock.DBT".
std::string memoName(std::string_view tableName) {
    std::string name(tableName);
    const size_t slash = name.find_last_of("/\\:");
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".DBT";
}

long memoBlock(std::string_view stored) {
    long value = 0;
    bool digits = false;
    for (char c : stored) {
        if (c == ' ' || c == '\0') {
            if (digits) break;
            continue;
        }
        // The limit is tested before multiplying, so value never exceeds 1000000009, which fits a
        // 32-bit long.
        if (c < '0' || c > '9' || value > 100000000L) return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return value;
}

bool Dbt::open(const std::filesystem::path& path, bool writable, std::string* why) {
    if (!file_.open(path, writable ? io::File::ReadWrite : io::File::Read)) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    unsigned char h[4];
    if (file_.readAt(h, 4, 0) != 4) {
        if (why) *why = "memo file too short";
        file_.close();
        return false;
    }
    const uint32_t next = static_cast<uint32_t>(h[0]) | static_cast<uint32_t>(h[1]) << 8 |
                          static_cast<uint32_t>(h[2]) << 16 | static_cast<uint32_t>(h[3]) << 24;
    // The next free block lies at most one block past the data; more is damage.
    if (next > blocksInFile() + 1) {
        if (why) *why = "memo header names a block past the end";
        file_.close();
        return false;
    }
    return true;
}

void Dbt::create(const std::filesystem::path& path) {
    io::File f;
    if (!f.open(path, io::File::Create)) throw std::system_error(errno, std::generic_category(), path.string());
    char block[kBlock] = {};
    block[0] = 1;
    f.writeAt(block, sizeof block, 0);
}

// A partial last block counts as a whole one: 513 bytes make 2 blocks.
uint32_t Dbt::blocksInFile() const {
    return static_cast<uint32_t>(std::min<uint64_t>((file_.size() + kBlock - 1) / kBlock, UINT32_MAX));
}

bool Dbt::read(uint32_t block, std::string& text) const {
    text.clear();
    if (block == 0 || block >= blocksInFile()) return false;
    char buf[kBlock];
    for (uint64_t off = static_cast<uint64_t>(block) * kBlock;; off += kBlock) {
        const size_t got = file_.readAt(buf, kBlock, off);
        const void* end = std::memchr(buf, 0x1A, got);
        if (end) {
            text.append(buf, static_cast<const char*>(end) - buf);
            return true;
        }
        text.append(buf, got);
        if (got < kBlock) return true;
    }
}

uint32_t Dbt::write(std::string_view text) {
    // Programs sharing the memo file take turns at its free block.
    locks::wait(file_.fd(), locks::kHeaderByte);
    const locks::Held header(file_.fd(), locks::kHeaderByte);
    unsigned char h[4] = {};
    file_.readAt(h, 4, 0);
    uint32_t next = static_cast<uint32_t>(h[0]) | static_cast<uint32_t>(h[1]) << 8 |
                    static_cast<uint32_t>(h[2]) << 16 | static_cast<uint32_t>(h[3]) << 24;
    // The larger number wins: a header saying 5 in a file of 7 blocks gives 7, so no existing
    // block is overwritten.
    next = std::max({next, blocksInFile(), uint32_t{1}});
    std::string data(text);
    data += "\x1A\x1A";
    // 510 bytes of text and the two end marks fill one block; 511 take two, padded with zeros.
    data.resize((data.size() + kBlock - 1) / kBlock * kBlock, '\0');
    file_.writeAt(data.data(), data.size(), static_cast<uint64_t>(next) * kBlock);
    const uint32_t after = next + static_cast<uint32_t>(data.size() / kBlock);
    char nh[4];
    for (int i = 0; i < 4; ++i) nh[i] = static_cast<char>(after >> (8 * i) & 0xFF);
    // The header moves on only after the text is written, so a failed text write leaves the old
    // number standing.
    file_.writeAt(nh, 4, 0);
    return next;
}

}  // namespace mq

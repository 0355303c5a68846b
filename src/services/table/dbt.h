// A dBASE III memo file: 512-byte blocks, block 0 holding the next free block;
// a text runs over consecutive blocks and ends with 0x1A 0x1A. A changed text
// goes to new blocks at the end; old blocks are never reused.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/table/file_io.h"

namespace mq {

class Dbt {
public:
    static constexpr uint32_t kBlock = 512;
    bool open(const std::filesystem::path& path, bool writable, std::string* why);
    static void create(const std::filesystem::path& path);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }
    void sync() { file_.sync(); }
    const std::filesystem::path& path() const { return file_.path(); }

    // The text starting at block; stops at the first 0x1A or the end of the
    // file. False when the block lies past the end.
    bool read(uint32_t block, std::string& text) const;
    // Writes text at the next free block and returns that block.
    uint32_t write(std::string_view text);

private:
    uint32_t blocksInFile() const;
    io::File file_;
};

// The memo file name of a table: its name with the extension ".DBT".
std::string memoName(std::string_view tableName);
// The block number a memo field holds; 0 when blank, -1 when it is not a number.
long memoBlock(std::string_view stored);

}  // namespace mq

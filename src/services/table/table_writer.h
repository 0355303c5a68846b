// A new table written under a temporary name beside its target (with its
// memo file when it has memo fields) and put in place only when complete.
// Until commit() the target stays as it was; an abandoned writer removes its
// temporary files.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "services/table.h"
#include "services/table/dbf.h"
#include "services/table/dbt.h"
#include "services/table/file_io.h"
#include "services/table/replace_set.h"

namespace mq {

class TableWriter {
public:
    // target: the table's host file; memoTarget: its memo file, made new when
    // a field is a memo. An empty memoTarget leaves the memo file alone: the
    // records then keep the block numbers they carry (packing). codePageMark:
    // the header's language-driver byte (Dbf::codePageMark() of the source).
    TableWriter(std::filesystem::path target, std::filesystem::path memoTarget, std::vector<FieldDef> fields,
                uint8_t codePageMark = kCodePage437Mark);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Adds a record (deletion byte first). Memo fields hold block numbers of
    // memoSource; their texts are copied into the new memo file.
    void add(const char* rec, const Dbt* memoSource);
    uint32_t count() const { return count_; }
    // Writes the header and flushes; the files are then complete.
    void finish();
    const std::filesystem::path& tempFile() const { return tmp_; }
    // Another finished file (an index built from tempFile()) to put in place
    // together with the table; removed with the writer's own when abandoned.
    void alsoReplace(std::filesystem::path tmp, std::filesystem::path target);
    // Puts every file in place as one crash-safe replacement.
    void commit();
    // The replacement counts as done even if commit() failed part-way.
    bool journaled() const { return journaled_; }

private:
    void flushBuffer();
    void removeNewFiles();  // closed and removed: the table, its memo file, the files added

    std::filesystem::path target_, memoTarget_, tmp_, memoTmp_;
    std::vector<FieldDef> fields_;
    std::vector<int> memoOffsets_;
    io::File out_;
    Dbt memo_;
    std::string buffer_;
    uint64_t written_ = 0;
    uint32_t count_ = 0;
    size_t headerSize_ = 0, recordSize_ = 1;
    uint8_t codePageMark_;
    std::vector<FileMove> extra_;
    bool journaled_ = false;
};

}  // namespace mq

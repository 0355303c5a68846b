// A small film table for the tool's tests: three records (the second one
// deleted) over every field type, CP437 bytes and memo texts with quotes
// and line breaks.
#pragma once
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace mq::test {

struct FilmTable {
    TempDir dir;
    std::filesystem::path table = dir.path() / "FILMS.DBF";
    int headerSize = 0, recordSize = 0;
    FilmTable();
    // Appends a live record with only TNUM and TITLE set.
    void add(int tnum, const std::string& title);
    // The offset of a field's stored bytes in record r.
    size_t fieldOffset(unsigned r, const std::string& field) const;
};

}  // namespace mq::test

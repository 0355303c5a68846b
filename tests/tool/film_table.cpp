#include "film_table.h"

#include <gtest/gtest.h>

#include "services/table.h"

namespace mq::test {

namespace {

const std::vector<FieldDef> filmFields = {
    {"TNUM", 'N', 4, 0}, {"TITLE", 'C', 20, 0}, {"PRICE", 'N', 7, 2},
    {"SEEN", 'D', 8, 0}, {"LENT", 'L', 1, 0},   {"NOTES", 'M', 10, 0},
};

}  // namespace

FilmTable::FilmTable() {
    if (!createTable(table.string(), filmFields)) throw std::runtime_error("cannot create the film table");
    TableSettings settings;
    WorkArea area(1, settings);
    if (!area.use(table.string(), OpenMode::Exclusive)) throw std::runtime_error("cannot open the film table");
    area.appendBlank();
    area.replace("TNUM", 5.0);
    area.replace("TITLE", "Alien");
    area.replace("PRICE", 12.5);
    area.replace("SEEN", "19790525");
    area.replace("LENT", true);
    area.replace("NOTES", "Crew of the \"Nostromo\"");
    area.appendBlank();
    area.replace("TNUM", 12.0);
    area.replace("TITLE", "Caf\x82 Noir");
    area.replace("LENT", false);
    area.markDeleted();
    area.appendBlank();
    area.replace("TNUM", 7.0);
    area.replace("TITLE", "Brazil, 1985");
    area.replace("PRICE", -3.25);
    area.replace("SEEN", "19851218");
    area.replace("NOTES", "line one\r\nline two");
    headerSize = area.headerSize();
    recordSize = area.recordSize();
}

void FilmTable::add(int tnum, const std::string& title) {
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table.string(), OpenMode::Exclusive));
    area.appendBlank();
    area.replace("TNUM", double(tnum));
    area.replace("TITLE", title);
}

size_t FilmTable::fieldOffset(unsigned r, const std::string& field) const {
    size_t offset = size_t(headerSize) + size_t(r - 1) * size_t(recordSize) + 1;
    for (const auto& f : filmFields) {
        if (f.name == field) return offset;
        offset += size_t(f.len);
    }
    throw std::runtime_error("no such film field");
}

}  // namespace mq::test

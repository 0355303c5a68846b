// Copying, sorting and appending between tables; field-list tables; files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "table/table_fixture.h"

namespace mq::test {
namespace {

struct Row {
    int tnum;
    std::string title;
    bool deleted;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const std::string& path) {
    TableSettings settings;
    WorkArea area(1, settings);
    std::vector<Row> rows;
    if (!area.use(path)) return rows;
    for (area.goTop(); !area.eof(); area.skip())
        rows.push_back({static_cast<int>(area.num("TNUM")), trimmed(area.str("TITLE")), area.deleted()});
    return rows;
}

class Bulk : public ::testing::Test {
protected:
    void SetUp() override {
        makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien", true}, {20, "Brazil"}, {10, "Akira"}});
        ASSERT_TRUE(area.use(table));
    }
    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    TableSettings settings;
    WorkArea area{1, settings};
};

TEST_F(Bulk, CopyTakesTheVisibleRecordsInIndexOrder) {
    settings.skipErased = true;
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("T")));
    area.setFilter([](const WorkArea& a) { return a.num("TNUM") < 30; });
    area.go(3);
    ASSERT_TRUE(area.copyTo(dir.file("COPY.DBF")));
    EXPECT_EQ(area.recno(), 3u);  // the position is kept
    EXPECT_EQ(rowsOf(dir.file("COPY.DBF")), (std::vector<Row>{{10, "Akira", false}, {20, "Brazil", false}}));
}

TEST_F(Bulk, SortOrdersOnTheListedFieldsFirstFieldFirst) {
    ASSERT_TRUE(area.sortTo(dir.file("SORTED"), {"TNUM", "TITLE"}));
    EXPECT_EQ(rowsOf(dir.file("SORTED.DBF")), (std::vector<Row>{{10, "Akira", false},
                                                                {10, "Alien", true},
                                                                {20, "Brazil", false},
                                                                {30, "Casablanca", false}}));
    ASSERT_TRUE(area.sortTo(dir.file("BYTITLE"), {"TITLE"}));
    EXPECT_EQ(rowsOf(dir.file("BYTITLE.DBF")).front().title, "Akira");
}

TEST_F(Bulk, AppendOfANumberTooWideAppendsNothing) {
    const std::string other = dir.file("WIDE.DAT");
    ASSERT_TRUE(createTable(other, {{"TNUM", 'N', 6, 0}, {"TITLE", 'C', 30, 0}}));
    {
        TableSettings s;
        WorkArea old(2, s);
        ASSERT_TRUE(old.use(other));
        for (int tnum : {77, 123456}) {
            old.appendBlank();
            old.replace("TNUM", tnum);
        }
    }
    FailureLog log;
    EXPECT_FALSE(area.appendFrom(other));  // the second record's number does not fit
    EXPECT_EQ(log.infos(), std::vector<std::string>{"field numeric overflow"});
    EXPECT_EQ(area.reccount(), 4u);  // not even the first came in
    area.close();
    EXPECT_EQ(rowsOf(table).size(), 4u);
}

TEST_F(Bulk, SortInPlaceKeepsEveryRecordAndRebuildsTheIndex) {
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("T")));
    settings.skipErased = true;
    area.setFilter([](const WorkArea& a) { return a.num("TNUM") < 30; });  // neither may drop a record
    ASSERT_TRUE(area.sortInPlace({"TNUM", "TITLE"}));
    area.close();
    EXPECT_EQ(rowsOf(table), (std::vector<Row>{{10, "Akira", false},
                                               {10, "Alien", true},
                                               {20, "Brazil", false},
                                               {30, "Casablanca", false}}));
    EXPECT_TRUE(indexAgrees(table, dir.file("T.NTX")));
}

TEST_F(Bulk, AppendMatchesFieldsByNameAndCarriesDeletedMarks) {
    // Another layout: the title first and wider, no START, an extra field.
    const std::string other = dir.file("OLD.DAT");
    ASSERT_TRUE(createTable(other, {{"TITLE", 'C', 40, 0}, {"EXTRA", 'C', 3, 0}, {"TNUM", 'N', 5, 0}}));
    {
        TableSettings s;
        WorkArea old(2, s);
        ASSERT_TRUE(old.use(other));
        old.appendBlank();
        old.replace("TITLE", "Metropolis");
        old.replace("TNUM", 77);
        old.appendBlank();
        old.replace("TITLE", "Nosferatu");
        old.replace("TNUM", 78);
        old.markDeleted();
    }
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("N")));
    ASSERT_TRUE(area.appendFrom(other));
    EXPECT_EQ(area.reccount(), 6u);
    area.close();
    EXPECT_EQ(rowsOf(table).back(), (Row{78, "Nosferatu", true}));
    EXPECT_TRUE(indexAgrees(table, dir.file("N.NTX")));
    FailureLog log;
    ASSERT_TRUE(createTable(other, {{"TNUM", 'N', 9, 0}}));
    ASSERT_TRUE(area.use(other));
    area.appendBlank();
    area.replace("TNUM", 123456);
    area.close();
    ASSERT_TRUE(area.use(table));
    EXPECT_FALSE(area.appendFrom(other));  // 123456 does not fit TNUM's four places
    EXPECT_EQ(log.infos(), std::vector<std::string>{"field numeric overflow"});
}

// A catalogue kept elsewhere and named through symbolic links (another
// disk, a folder that is backed up): every rewrite goes to the files the
// links name, and the links stay, so no change is left in a copy the user
// never named.
TEST_F(Bulk, RewritesOfATableAndIndexNamedThroughLinksReachTheLinkedFiles) {
    namespace fs = std::filesystem;
    area.close();
    fs::create_directory(dir.file("kept"));
    const std::string real = dir.file("kept/FILMS.dat"), index = dir.file("kept/T.NTX");
    fs::rename(table, real);
    fs::create_symlink(real, table);
    fs::create_symlink(index, dir.file("T.NTX"));
    {
        TableSettings s;
        WorkArea made(1, s);
        ASSERT_TRUE(made.use(real));
        ASSERT_TRUE(made.indexOn("TITLE", index));
    }
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.setIndex({dir.file("T")}));
    ASSERT_TRUE(area.pack());
    ASSERT_TRUE(area.sortInPlace({"TNUM"}));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("T")));
    area.close();
    EXPECT_TRUE(fs::is_symlink(table));
    EXPECT_TRUE(fs::is_symlink(dir.file("T.NTX")));
    EXPECT_EQ(rowsOf(real), (std::vector<Row>{{10, "Akira", false}, {20, "Brazil", false}, {30, "Casablanca", false}}));
    EXPECT_TRUE(indexAgrees(real, index));
}

TEST_F(Bulk, FieldListTablesDescribeAndMakeTables) {
    const std::vector<FieldDef> help = {{"HELPKEY", 'C', 26, 0}, {"HELPTEXT", 'M', 10, 0}, {"HELPTROW", 'N', 2, 0},
                                        {"AMOUNT", 'N', 8, 2},   {"SEEN", 'D', 8, 0},      {"OK", 'L', 1, 0}};
    ASSERT_TRUE(createFieldListTable(dir.file("_H_E_L_P.DBF"), help));
    ASSERT_TRUE(area.use(dir.file("_H_E_L_P.DBF")));
    const std::vector<std::string> names = {"FIELD_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC"};
    ASSERT_EQ(area.fields().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(area.fields()[i].name, names[i]);
    EXPECT_EQ(area.reccount(), help.size());
    area.close();
    ASSERT_TRUE(createFromFieldList(dir.file("HELP.PLS"), dir.file("_H_E_L_P.DBF")));
    ASSERT_TRUE(area.use(dir.file("HELP.PLS")));
    ASSERT_EQ(area.fields().size(), help.size());
    for (size_t i = 0; i < help.size(); ++i) {
        EXPECT_EQ(area.fields()[i].name, help[i].name);
        EXPECT_EQ(area.fields()[i].type, help[i].type);
        EXPECT_EQ(area.fields()[i].len, help[i].len);
        EXPECT_EQ(area.fields()[i].dec, help[i].dec);
    }
    EXPECT_EQ(area.reccount(), 0u);
    EXPECT_TRUE(fileExists(dir.file("HELP.DBT")));
}

TEST(Files, ExistEraseRenameAndFreeSpace) {
    TempDir dir;
    writeBytes(dir.file("A.TXT"), "abc");
    EXPECT_TRUE(fileExists(dir.file("A.TXT")));
    EXPECT_FALSE(fileExists(dir.file("B.TXT")));
    EXPECT_TRUE(renameFile(dir.file("A.TXT"), dir.file("B.TXT")));
    writeBytes(dir.file("C.TXT"), "c");
    EXPECT_FALSE(renameFile(dir.file("C.TXT"), dir.file("B.TXT")));  // never over an existing file
    EXPECT_EQ(fileBytes(dir.file("B.TXT")), "abc");
    EXPECT_TRUE(eraseFile(dir.file("B.TXT")));
    EXPECT_FALSE(eraseFile(dir.file("B.TXT")));
    EXPECT_GT(freeSpace(dir.file("NOT-YET.DBF")), 0);
    EXPECT_EQ(freeSpace("Q:VIDEO.dat"), -1);  // drive Q is not mapped
}

// A whole copy takes the file's permissions and those added, and never
// replaces a file already under its name; nothing is left beside it.
TEST(Files, AWholeCopyKeepsAFileAlreadyThere) {
    TempDir dir;
    writeBytes(dir.file("SHIPPED.SET"), std::string(70000, 's'));  // more than one block
    std::filesystem::permissions(dir.file("SHIPPED.SET"), std::filesystem::perms::owner_read);
    EXPECT_EQ(copyWholeFile(dir.file("SHIPPED.SET"), dir.file("COPY.SET"), std::filesystem::perms::owner_write), "");
    EXPECT_EQ(fileBytes(dir.file("COPY.SET")), std::string(70000, 's'));
    EXPECT_EQ(std::filesystem::status(dir.file("COPY.SET")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    writeBytes(dir.file("OWN.SET"), "the user's own");
    EXPECT_EQ(copyWholeFile(dir.file("SHIPPED.SET"), dir.file("OWN.SET")), "");
    EXPECT_EQ(fileBytes(dir.file("OWN.SET")), "the user's own");
    const std::string why = copyWholeFile(dir.file("NONE.SET"), dir.file("NEW.SET"));
    EXPECT_EQ(why, "open " + dir.file("NONE.SET") + ": No such file or directory");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"COPY.SET", "OWN.SET", "SHIPPED.SET"}));
}

TEST(Files, PlainFilesReadInBlocksWithTheLastError) {
    TempDir dir;
    writeBytes(dir.file("TEXT.TXT"), std::string(2500, 'x'));
    PlainFile f;
    EXPECT_FALSE(f.open(dir.file("NONE.TXT")));
    EXPECT_EQ(f.lastError(), ENOENT);
    ASSERT_TRUE(f.open(dir.file("TEXT.TXT")));
    EXPECT_EQ(f.lastError(), 0);
    EXPECT_EQ(f.length(), 2500);
    std::vector<size_t> blocks;
    for (std::string b = f.read(); !b.empty(); b = f.read()) blocks.push_back(b.size());
    EXPECT_EQ(blocks, (std::vector<size_t>{1000, 1000, 500}));
    EXPECT_EQ(f.lastError(), 0);
}

}  // namespace
}  // namespace mq::test

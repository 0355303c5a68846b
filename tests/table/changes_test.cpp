// Writing fields, appending, deleting and packing, with the indexes kept in
// step and the file bytes checked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <string>

using namespace std::string_literals;

#include "support/small_disk.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

class Changes : public ::testing::Test {
protected:
    void SetUp() override {
        makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien", true}, {20, "Brazil"}});
        ASSERT_TRUE(area.use(table));
    }
    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    TableSettings settings;
    WorkArea area{1, settings};
};

struct NumberCase {
    std::string field;  // TNUM N4 0, START N6 2
    double value;
    const char* stored;  // nullptr: does not fit
};

TEST_F(Changes, NumbersAreRightAlignedWithDecimalsOrOverflow) {
    const std::vector<NumberCase> cases = {
        {"TNUM", 5, "   5"},        {"TNUM", 9999, "9999"}, {"TNUM", 10000, nullptr}, {"TNUM", -999, "-999"},
        {"TNUM", -1000, nullptr},   {"START", 1.5, "  1.50"}, {"START", 999.99, "999.99"},
        {"START", 1000, nullptr},   {"START", -0.001, "  0.00"},
        // Whole numbers, written without the general formatter.
        {"TNUM", 0, "   0"},        {"TNUM", -0.0, "   0"},  {"START", 12, " 12.00"},  {"START", -99, "-99.00"},
        {"START", -100, nullptr},   {"START", 0, "  0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " " + std::to_string(c.value));
        FailureLog log;
        area.go(1);
        const std::string before(area.strView(c.field));
        EXPECT_EQ(area.replace(c.field, c.value), c.stored != nullptr);
        if (c.stored) {
            EXPECT_EQ(area.strView(c.field), c.stored);
            EXPECT_TRUE(log.seen.empty());
        } else {
            EXPECT_EQ(area.strView(c.field), before);
            ASSERT_EQ(log.infos(), std::vector<std::string>{"field numeric overflow"});
        }
    }
}

TEST_F(Changes, BlankNumbersReadZeroAndTextIsPaddedOrCut) {
    area.appendBlank();
    EXPECT_EQ(area.strView("START"), "      ");
    EXPECT_EQ(area.num("START"), 0);
    area.replace("TITLE", std::string(40, 'x'));
    EXPECT_EQ(area.str("TITLE"), std::string(30, 'x'));
    area.replace("TITLE", "\x8E" "cole");  // bytes above 127 kept as stored
    EXPECT_EQ(area.str("TITLE"), "\x8E" "cole" + std::string(25, ' '));
}

TEST_F(Changes, FieldsAreFoundByNamesComposedAtRunTime) {
    ASSERT_TRUE(createTable(dir.file("NOTES"), {{"COM1", 'C', 5, 0}, {"COM2", 'C', 5, 0}, {"COM3", 'C', 5, 0}}));
    ASSERT_TRUE(area.use(dir.file("NOTES")));  // ".DBF" added
    area.appendBlank();
    for (int i = 1; i <= 3; ++i) area.replace("com" + std::to_string(i), "line" + std::to_string(i));
    area.close();
    ASSERT_TRUE(area.use(dir.file("NOTES.DBF")));
    EXPECT_EQ(area.str("COM2"), "line2");
    FailureLog log;
    EXPECT_FALSE(area.replace("COM9", "x"));
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].info(), "undefined identifier");
    EXPECT_EQ(log.seen[0].detail, "COM9");
}

// Another program's table may give a field name twice: the name finds the
// first such field, whichever field was asked for before it.
TEST_F(Changes, ANameGivenTwiceFindsItsFirstField) {
    ASSERT_TRUE(createTable(dir.file("TWICE.DBF"), {{"COM1", 'C', 5, 0}, {"COM2", 'C', 5, 0}, {"COM3", 'C', 5, 0}}));
    {
        std::fstream f(dir.file("TWICE.DBF"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(32 + 2 * 32);  // the third field's name
        f.write("COM1", 4);
    }
    ASSERT_TRUE(area.use(dir.file("TWICE.DBF")));
    ASSERT_TRUE(area.appendBlank());
    for (const char* name : {"COM2", "COM1", "com1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(area.replace(name, std::string(name)));
        EXPECT_EQ(area.fieldIndex(name), name[3] == '2' ? 1 : 0);
    }
    EXPECT_EQ(area.strView(0), "com1 ");
    EXPECT_EQ(area.strView(2), "     ");
}

TEST_F(Changes, AChangeReachesTheFileWhenThePointerMoves) {
    TableSettings otherSettings;
    WorkArea other(2, otherSettings);
    area.go(1);
    area.replace("TITLE", "Metropolis");
    ASSERT_TRUE(other.use(table));
    EXPECT_EQ(trimmed(other.str("TITLE")), "Casablanca");
    area.skip();
    other.go(1);
    EXPECT_EQ(trimmed(other.str("TITLE")), "Metropolis");
    for (const char* title : {"Nosferatu", "Vampyr"}) {
        area.appendBlank();
        area.replace("TITLE", title);
    }
    area.goTop();
    other.goBottom();
    EXPECT_EQ(other.recno(), 5u);
    EXPECT_EQ(trimmed(other.str("TITLE")), "Vampyr");
    other.go(4);
    EXPECT_EQ(trimmed(other.str("TITLE")), "Nosferatu");
}

TEST_F(Changes, HeaderCountDateAndEndMarkerAreTrueOnClose) {
    area.appendBlank();
    area.replace("TITLE", "Dune");
    area.close();
    const std::string bytes = fileBytes(table);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), tm.tm_year);  // years since 1900: 126 for 2026
    EXPECT_EQ(bytes[2], tm.tm_mon + 1);
    EXPECT_EQ(bytes[3], tm.tm_mday);
    EXPECT_EQ(bytes[4], 4);  // record count
    const int header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const int record = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    EXPECT_EQ(header, 32 + 3 * 32 + 1);
    EXPECT_EQ(record, 1 + 4 + 30 + 6);
    EXPECT_EQ(bytes[static_cast<size_t>(header) - 1], 0x0D);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(header + 4 * record + 1));
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(bytes.substr(static_cast<size_t>(header + 3 * record), 10), "     Dune ");  // TNUM left blank
    EXPECT_EQ(bytes[static_cast<size_t>(header + record)], '*');
}

TEST_F(Changes, KeyChangesAndAppendsMoveRecordsInEveryOpenIndex) {
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
    ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{2, 3, 1}));
    area.go(1);
    area.replace("TNUM", 5);  // Casablanca moves to the front
    area.replace("TITLE", "Zulu");
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{1, 2, 3}));
    area.appendBlank();
    area.replace("TNUM", 15);
    area.replace("TITLE", "Amadeus");
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{1, 2, 4, 3}));
    area.setOrder(2);
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{2, 4, 3, 1}));
    area.close();
    EXPECT_TRUE(indexAgrees(table, dir.file("BYNUM.NTX")));
    EXPECT_TRUE(indexAgrees(table, dir.file("BYTITLE.NTX")));
}

TEST_F(Changes, PackDropsDeletedRecordsAndRebuildsTheIndexes) {
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
    area.go(3);
    area.markDeleted();
    area.go(2);
    area.recall();
    area.go(1);
    area.markDeleted();
    ASSERT_TRUE(area.pack());
    EXPECT_EQ(area.reccount(), 1u);
    EXPECT_EQ(area.recno(), 1u);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Alien");
    EXPECT_FALSE(area.deleted());
    area.close();
    EXPECT_TRUE(indexAgrees(table, dir.file("BYNUM.NTX")));
    EXPECT_EQ(fileBytes(table).size(), 32u + 3 * 32 + 1 + 41 + 1);
}

TEST_F(Changes, UniqueIndexKeepsTheFirstRecordOfEachKey) {
    area.appendBlank();
    area.replace("TNUM", 30);
    area.replace("TITLE", "Casablanca II");
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("UNIQ"), true));
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{2, 3, 1}));
    area.close();
    EXPECT_TRUE(indexAgrees(table, dir.file("UNIQ.NTX")));
}

TEST_F(Changes, AnIndexKeepsItsKeyBetweenRuns) {
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("ORDER")));
    area.close();
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.setIndex({dir.file("ORDER")}));
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_TRUE(area.reindex());
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{2, 3, 1}));
}

TEST_F(Changes, MemoTextsRoundTripAndChangesGoToNewBlocks) {
    const std::string help = dir.file("HELP.PLS");
    ASSERT_TRUE(createTable(help, {{"HELPKEY", 'C', 26, 0}, {"HELPTEXT", 'M', 10, 0}}));
    ASSERT_TRUE(area.use(help));
    area.appendBlank();
    const std::string longText(700, 'a');
    area.replace("HELPTEXT", longText);
    area.appendBlank();
    area.replace("HELPTEXT", "short");
    area.go(1);
    area.replace("HELPTEXT", "changed");
    area.close();
    const std::string memo = fileBytes(dir.file("HELP.DBT"));
    ASSERT_EQ(memo.size(), 512u * 5);  // header, two blocks of the long text, one each after
    EXPECT_EQ(memo[0], 5);             // next free block
    EXPECT_EQ(memo.substr(512 + 700, 2), "\x1A\x1A");
    EXPECT_EQ(memo.substr(512 * 3, 9), "short\x1A\x1A\0\0"s);
    EXPECT_EQ(memo.substr(512 + 1, 10), std::string(10, 'a'));  // the old text stays until packed
    EXPECT_EQ(static_cast<unsigned char>(fileBytes(help)[0]), 0x83);
    ASSERT_TRUE(area.use(help));
    EXPECT_EQ(area.str("HELPTEXT"), "changed");
    EXPECT_EQ(trimmed(area.strView("HELPTEXT")), "4");
    area.skip();
    EXPECT_EQ(area.str("HELPTEXT"), "short");
    area.skip();
    EXPECT_EQ(area.str("HELPTEXT"), "");  // the phantom record
}

TEST(NoTable, OperationsOnAnEmptyAreaNeedADatabase) {
    TableSettings settings;
    WorkArea area(3, settings);
    FailureLog log;
    EXPECT_FALSE(area.appendBlank());
    EXPECT_FALSE(area.replace("TNUM", 1));
    EXPECT_FALSE(area.pack());
    EXPECT_FALSE(area.reindex());
    EXPECT_FALSE(area.indexOn("TNUM", "X"));
    EXPECT_FALSE(area.setIndex({"X"}));
    EXPECT_FALSE(area.lockRecord());
    EXPECT_FALSE(area.copyTo("X"));
    EXPECT_EQ(log.infos(), std::vector<std::string>(8, "database required"));
    area.goTop();
    EXPECT_TRUE(area.eof());
    EXPECT_EQ(area.str("TNUM"), "");
}

TEST(OpenFailure, RetriesWhileTheHandlerSaysSoAndNamesTheFileAsGiven) {
    TempDir dir;
    TableSettings settings;
    WorkArea area(1, settings);
    FailureLog log(2);
    EXPECT_FALSE(area.use(dir.file("MISSING.dat")));
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_EQ(log.seen[0].info(), "open error");
    EXPECT_EQ(log.seen[0].model, "USE");
    EXPECT_EQ(log.seen[0].file, dir.file("MISSING.dat"));
    EXPECT_FALSE(settings.inUse);
    EXPECT_FALSE(area.used());
}

TEST(OpenFailure, WithoutAHandlerTheOperationGivesUp) {
    TableSettings settings;
    WorkArea area(1, settings);
    EXPECT_FALSE(area.use("Q:NOWHERE.dat"));  // drive Q is not ready
}

TEST(Workspace, SelectsAreasByNumberAndTheLowestFreeOne) {
    TempDir dir;
    makeFilmTable(dir.file("A.dbf"), {{1, "x"}});
    Workspace ws;
    EXPECT_EQ(ws.currentNumber(), 1);
    ASSERT_TRUE(ws.select(1).use(dir.file("A.dbf")));
    ASSERT_TRUE(ws.select(2).use(dir.file("A.dbf")));
    WorkArea* free = ws.selectFree();
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->number(), 3);
    EXPECT_EQ(ws.currentNumber(), 3);
    ws.select(1).close();
    free = ws.selectFree();
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->number(), 1);
    EXPECT_EQ(&ws.current(), &ws.select(1));
    ws.closeAll();
    EXPECT_FALSE(ws.select(2).used());
}

TEST(Workspace, WithEveryAreaInUseNoFreeOneIsFoundAndTheCurrentStays) {
    TempDir dir;
    makeFilmTable(dir.file("A.dbf"), {{1, "x"}});
    Workspace ws;
    for (int n = 1; n <= 250; ++n) ASSERT_TRUE(ws.select(n).use(dir.file("A.dbf"))) << n;
    ws.select(7);
    EXPECT_EQ(ws.selectFree(), nullptr);
    EXPECT_EQ(ws.currentNumber(), 7);
    EXPECT_TRUE(ws.current().used());
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

TEST(MemoTable, PackingCopyingAndSortingKeepEveryText) {
    TempDir dir;
    const std::string help = dir.file("HELP.PLS");
    ASSERT_TRUE(createTable(help, {{"HELPKEY", 'C', 10, 0}, {"HELPTEXT", 'M', 10, 0}}));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(help));
    for (const char* key : {"C", "GONE", "A", "B"}) {
        area.appendBlank();
        area.replace("HELPKEY", key);
        area.replace("HELPTEXT", std::string("text of ") + key);
        if (std::string(key) == "GONE") area.markDeleted();
    }
    ASSERT_TRUE(area.pack());
    ASSERT_TRUE(area.copyTo(dir.file("COPY.PLS")));
    ASSERT_TRUE(area.sortTo(dir.file("SORTED.PLS"), {"HELPKEY"}));
    ASSERT_TRUE(area.use(dir.file("SORTED.PLS")));
    ASSERT_TRUE(area.appendFrom(dir.file("COPY.PLS")));
    area.close();
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {help, {"C", "A", "B"}},
        {dir.file("COPY.PLS"), {"C", "A", "B"}},
        {dir.file("SORTED.PLS"), {"A", "B", "C", "C", "A", "B"}}};
    for (const auto& [file, keys] : expected) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(area.use(file));
        std::vector<std::string> seen;
        for (area.goTop(); !area.eof(); area.skip()) {
            seen.push_back(trimmed(area.str("HELPKEY")));
            EXPECT_EQ(area.str("HELPTEXT"), "text of " + seen.back());
        }
        EXPECT_EQ(seen, keys);
        EXPECT_TRUE(verifyTableFile(file));
    }
}

// A table with memo texts on a drive that cannot be written (a CD, a share
// mounted read-only) opens and reads; a change is refused with a failure.
TEST(MemoTable, OnAReadOnlyDriveOpensAndReadsItsTexts) {
    TempDir dir;
    ::mkdir(dir.file("RO").c_str(), 0755);
    SmallDisk disk(dir.file("RO"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (the test needs root)";
    const std::string help = dir.file("RO/HELP.PLS");
    ASSERT_TRUE(createTable(help, {{"HELPKEY", 'C', 10, 0}, {"HELPTEXT", 'M', 10, 0}}));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(help));
    area.appendBlank();
    area.replace("HELPKEY", "A");
    area.replace("HELPTEXT", "text of A");
    area.close();
    ASSERT_TRUE(disk.makeReadOnly());

    ASSERT_TRUE(area.use(help));
    EXPECT_EQ(area.str("HELPTEXT"), "text of A");
    FailureLog log;
    EXPECT_FALSE(area.replace("HELPTEXT", "changed"));
    EXPECT_EQ(log.seen.size(), 1u);
    area.close();
    ASSERT_TRUE(area.use(help));
    EXPECT_EQ(area.str("HELPTEXT"), "text of A");
}

// A table with a memo file made on a drive with no room left: the failure is
// reported and neither new file is left behind, however far the making got.
TEST(MemoTable, MadeOnAFullDriveLeavesNoFileBehind) {
    for (long room : {0L, 4096L}) {
        SCOPED_TRACE(room);
        TempDir dir;
        ::mkdir(dir.file("FULL").c_str(), 0755);
        SmallDisk disk(dir.file("FULL"));
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (the test needs root)";
        disk.fill(room);
        FailureLog log;
        EXPECT_FALSE(createTable(dir.file("FULL/HELP.PLS"), {{"HELPKEY", 'C', 10, 0}, {"HELPTEXT", 'M', 10, 0}}));
        EXPECT_EQ(log.seen.size(), 1u);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("FULL")))
            if (entry.path().filename() != "FILLER") names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{});
    }
}

// Another program's character field wider than 255 keeps the high byte of its
// width in the decimals byte: a rewritten table (packed, copied) keeps it so.
TEST(WideTextField, PackAndCopyKeepItsWidth) {
    TempDir dir;
    const std::string table = dir.file("WIDE.DBF");
    ASSERT_TRUE(createTable(table, {{"TNUM", 'N', 4, 0}, {"REVIEW", 'C', 200, 0}}));
    std::string bytes = fileBytes(table);
    bytes[32 + 32 + 16] = 300 & 0xFF;
    bytes[32 + 32 + 17] = 300 >> 8;
    bytes[10] = (1 + 4 + 300) & 0xFF;
    bytes[11] = (1 + 4 + 300) >> 8;
    writeBytes(table, bytes);
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    ASSERT_EQ(area.fields()[1].len, 300);
    const std::string review = std::string(280, 'r') + "the end";
    for (const char* tnum : {"1", "2"}) {
        ASSERT_TRUE(area.appendBlank());
        area.replace("TNUM", std::string(tnum));
        area.replace("REVIEW", review);
    }
    area.markDeleted();
    ASSERT_TRUE(area.pack());
    ASSERT_TRUE(area.copyTo(dir.file("COPY.DBF")));
    area.close();
    for (const std::string& file : {table, dir.file("COPY.DBF")}) {
        SCOPED_TRACE(file);
        const std::string copy = fileBytes(file);
        EXPECT_EQ(static_cast<unsigned char>(copy[32 + 32 + 16]), 300 & 0xFF);
        EXPECT_EQ(copy[32 + 32 + 17], 300 >> 8);
        ASSERT_TRUE(area.use(file));
        ASSERT_EQ(area.reccount(), 1u);
        EXPECT_EQ(area.fields()[1].len, 300);
        EXPECT_EQ(trimmed(area.str("REVIEW")), review);
        area.close();
    }
}

}  // namespace
}  // namespace mq::test

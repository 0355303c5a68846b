// Movement through a table in record and index order, with the filter, the
// skip-erased switch, the phantom record and the begin flag.
#include <gtest/gtest.h>
#include <unistd.h>

#include "table/table_fixture.h"

namespace mq::test {
namespace {

// Films 1 to n, titled "Film 1" to "Film n".
std::vector<Film> numberedFilms(int n) {
    std::vector<Film> films;
    for (int i = 1; i <= n; ++i) films.push_back({i, "Film " + std::to_string(i)});
    return films;
}

// 1 Casablanca 30, 2 Alien 10 (deleted), 3 Brazil 20, 4 Akira 10, 5 Dune 40.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien", true}, {20, "Brazil"}, {10, "Akira"}, {40, "Dune"}});
        ASSERT_TRUE(area.use(table));
        ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
        ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
        ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE.NTX")}));
    }
    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    TableSettings settings;
    WorkArea area{1, settings};
};

struct WalkCase {
    int order;
    bool skipErased;
    bool filter;
    std::vector<uint32_t> forward;
};

TEST_F(Navigation, WalksVisibleRecordsInEveryOrderBothWays) {
    const std::vector<WalkCase> cases = {
        {0, false, false, {1, 2, 3, 4, 5}}, {0, true, false, {1, 3, 4, 5}}, {0, false, true, {1, 3, 5}},
        {1, false, false, {2, 4, 3, 1, 5}}, {1, true, false, {4, 3, 1, 5}}, {1, true, true, {3, 1, 5}},
        {2, false, false, {4, 2, 3, 1, 5}}, {2, true, false, {4, 3, 1, 5}}, {2, false, true, {3, 1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + " skipErased " + std::to_string(c.skipErased) +
                     " filter " + std::to_string(c.filter));
        ASSERT_TRUE(area.setOrder(c.order));
        settings.skipErased = c.skipErased;
        if (c.filter)
            area.setFilter([](const WorkArea& a) { return a.num("TNUM") >= 20; });
        else
            area.clearFilter();
        EXPECT_EQ(walkForward(area), c.forward);
        std::vector<uint32_t> back(c.forward.rbegin(), c.forward.rend());
        EXPECT_EQ(walkBackward(area), back);
    }
}

TEST_F(Navigation, PastTheEndStandsOnThePhantomRecord) {
    settings.skipErased = true;
    area.goBottom();
    EXPECT_EQ(area.recno(), 5u);
    area.skip();
    EXPECT_TRUE(area.eof());
    EXPECT_EQ(area.recno(), area.reccount() + 1);
    EXPECT_EQ(area.str("TITLE"), std::string(30, ' '));
    EXPECT_EQ(area.num("TNUM"), 0);
    area.skip();
    EXPECT_TRUE(area.eof());
    area.skip(-1);  // back from the end onto the last visible record
    EXPECT_FALSE(area.eof());
    EXPECT_EQ(area.recno(), 5u);
}

TEST_F(Navigation, BeforeTheFirstKeepsTheFirstRecordWithTheBeginFlag) {
    settings.skipErased = true;
    area.goTop();
    EXPECT_EQ(area.recno(), 4u);  // Akira: TNUM 10, the deleted Alien passed over
    area.skip(-1);
    EXPECT_TRUE(area.bof());
    EXPECT_FALSE(area.eof());
    EXPECT_EQ(area.recno(), 4u);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Akira");
    area.skip();
    EXPECT_FALSE(area.bof());
    EXPECT_EQ(area.recno(), 3u);
}

TEST_F(Navigation, SkipsSeveralAtOnceAndStopsAtTheEnds) {
    area.setOrder(0);
    area.goTop();
    area.skip(3);
    EXPECT_EQ(area.recno(), 4u);
    area.skip(-2);
    EXPECT_EQ(area.recno(), 2u);
    area.skip(-5);
    EXPECT_TRUE(area.bof());
    EXPECT_EQ(area.recno(), 1u);
    area.skip(9);
    EXPECT_TRUE(area.eof());
}

TEST_F(Navigation, NoVisibleRecordSetsBothFlags) {
    area.setFilter([](const WorkArea&) { return false; });
    area.goTop();
    EXPECT_TRUE(area.eof());
    EXPECT_TRUE(area.bof());
    area.goBottom();
    EXPECT_TRUE(area.eof());
    EXPECT_EQ(area.count(), 0);
}

TEST_F(Navigation, GotoStandsOnAFilteredRecordAndIndexMovesGoOnFromIt) {
    area.setFilter([](const WorkArea& a) { return a.num("TNUM") >= 20; });
    area.go(4);  // Akira, rejected by the filter
    EXPECT_EQ(area.recno(), 4u);
    EXPECT_FALSE(area.eof());
    area.skip();  // TNUM order after Akira (10): Brazil (20)
    EXPECT_EQ(area.recno(), 3u);
    area.go(99);
    EXPECT_TRUE(area.eof());
    EXPECT_EQ(area.recno(), 6u);
}

struct SeekCase {
    int order;
    std::string key;
    bool soft;
    bool found;
    uint32_t recno;  // 6 = the phantom record
};

TEST_F(Navigation, SeeksKeyPrefixesHardAndSoft) {
    settings.skipErased = true;
    const std::vector<SeekCase> cases = {
        {2, "Brazil", false, true, 3}, {2, "B", false, true, 3},     {2, "Bz", false, false, 6},
        {2, "Bz", true, false, 1},     {2, "Zorro", true, false, 6}, {2, "Ali", true, false, 3},
        {1, "20", false, true, 3},     {1, "25", true, false, 1},    {1, "10", false, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        area.setOrder(c.order);
        EXPECT_EQ(area.seek(c.key, c.soft), c.found);
        EXPECT_EQ(area.found(), c.found);
        EXPECT_EQ(area.recno(), c.recno);
        EXPECT_EQ(area.eof(), c.recno == 6);
    }
    area.setOrder(1);
    EXPECT_TRUE(area.seek(40.0));
    EXPECT_EQ(area.recno(), 5u);
    area.skip();
    EXPECT_TRUE(area.eof());
    EXPECT_TRUE(area.seek(20));
    EXPECT_EQ(area.recno(), 3u);
}

TEST_F(Navigation, LocateAndCountSeeOnlyVisibleRecords) {
    settings.skipErased = true;
    area.setOrder(0);
    EXPECT_EQ(area.count(), 4);
    EXPECT_TRUE(area.eof());
    EXPECT_TRUE(area.locate([](const WorkArea& a) { return a.num("TNUM") == 10; }));
    EXPECT_EQ(area.recno(), 4u);  // Alien is deleted
    EXPECT_FALSE(area.locate([](const WorkArea& a) { return a.num("TNUM") == 11; }));
    EXPECT_TRUE(area.eof());
    EXPECT_FALSE(area.found());
}

// Title order visits the records of a larger table far apart, so reads go
// through the buffer for jumps: what is written there reads back here, and
// what another program writes is seen once this program goes to the top.
TEST(IndexOrderReads, SeeChangesMadeHereAndByOthers) {
    TempDir dir;
    const std::string table = dir.file("MANY.dat");
    std::vector<Film> films;
    for (int i = 0; i < 40; ++i) films.push_back({i, "T" + std::to_string(1000 - (i * 17) % 40)});
    makeFilmTable(table, films);
    TableSettings settings, otherSettings;
    WorkArea area(1, settings), other(2, otherSettings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    for (area.goTop(); !area.eof(); area.skip()) ASSERT_TRUE(area.replace("START", double(area.recno())));
    for (area.skip(-1); !area.bof(); area.skip(-1)) EXPECT_EQ(area.num("START"), double(area.recno()));
    area.flush();
    ASSERT_TRUE(other.use(table));
    ASSERT_TRUE(other.setIndex({dir.file("BYTITLE")}));
    for (WorkArea* reader : {&area, &other}) {
        int seen = 0;
        for (reader->goTop(); !reader->eof(); reader->skip(), ++seen)
            EXPECT_EQ(reader->num("START"), double(reader->recno()));
        EXPECT_EQ(seen, 40);
    }
    other.go(7);
    ASSERT_TRUE(other.lockRecord());
    ASSERT_TRUE(other.replace("START", 99.0));
    other.flush();
    area.goTop();
    area.go(7);
    EXPECT_EQ(area.num("START"), 99.0);
}

// Another program cutting the table short while this one reads records far
// apart: the read past the new end is reported as "open error" and reads as
// blank; the program goes on.
TEST(IndexOrderReads, TableCutShortUnderTheReaderIsAnOpenError) {
    TempDir dir;
    const std::string table = dir.file("CUT.dat");
    makeFilmTable(table, numberedFilms(400));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    area.go(300);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Film 300");  // the records are now read through the view
    const int headerSize = area.headerSize(), recordSize = area.recordSize();
    ASSERT_EQ(::truncate(table.c_str(), headerSize + 10 * recordSize), 0);
    FailureLog log;
    area.go(11);  // just past the new end, where the view may still show zeros
    EXPECT_EQ(trimmed(area.str("TITLE")), "");
    EXPECT_EQ(log.infos(), std::vector<std::string>{"open error"});
    area.go(350);
    EXPECT_EQ(trimmed(area.str("TITLE")), "");
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"open error", "open error"}));
    area.go(5);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Film 5");
}

// A scan in record order over a table cut short under it hands out the
// records that are left, then reports the short file, whether or not the
// records were already read through the view when the file was cut.
TEST(IndexOrderReads, ScanOfATableCutShortGivesWhatIsLeftThenAnOpenError) {
    for (const bool viewFirst : {false, true}) {
        SCOPED_TRACE(viewFirst ? "view made before the cut" : "no view before the cut");
        TempDir dir;
        const std::string table = dir.file("CUT.dat");
        makeFilmTable(table, numberedFilms(400));
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(table));
        if (viewFirst) area.eachShown(area.fieldIndex("TNUM"), [](std::string_view) {});
        ASSERT_EQ(::truncate(table.c_str(), area.headerSize() + 10 * area.recordSize()), 0);
        FailureLog log;
        std::vector<double> shown;
        area.eachShown(area.fieldIndex("TNUM"), [&](std::string_view v) { shown.push_back(storedNumber(v)); });
        EXPECT_EQ(shown, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(log.infos(), std::vector<std::string>{"open error"});
    }
}

// The same for an index cut short under the reader: its pages are copied
// from a view too, and a page past the new end is a damaged index.
TEST(IndexOrderReads, IndexCutShortUnderTheReaderIsCorrupted) {
    TempDir dir;
    const std::string table = dir.file("CUT.dat");
    makeFilmTable(table, numberedFilms(2000));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
    area.close();
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.setIndex({dir.file("BYNUM")}));
    area.goTop();
    EXPECT_EQ(area.num("TNUM"), 1);  // the leftmost pages are read through the view
    ASSERT_EQ(::truncate(dir.file("BYNUM.NTX").c_str(), 3 * 1024), 0);
    FailureLog log;
    area.goBottom();
    EXPECT_EQ(log.infos(), std::vector<std::string>{"index file corrupted"});
}

// eachShown gives what a walk in record order shows, with or without the
// filter and skip-erased, records just appended included, and leaves the
// area where it stood.
TEST_F(Navigation, EachShownSeesWhatAWalkSees) {
    ASSERT_TRUE(area.appendBlank());
    ASSERT_TRUE(area.replace("TNUM", 77.0));
    area.go(3);
    for (bool skipErased : {false, true})
        for (bool filtered : {false, true}) {
            SCOPED_TRACE(std::to_string(skipErased) + std::to_string(filtered));
            settings.skipErased = skipErased;
            if (filtered)
                area.setFilter([](const WorkArea& a) { return a.num("TNUM") != 40; });
            else
                area.clearFilter();
            std::vector<double> walked, shown;
            const uint32_t standing = area.recno();
            area.eachShown(area.fieldIndex("TNUM"), [&](std::string_view v) { shown.push_back(storedNumber(v)); });
            EXPECT_EQ(area.recno(), standing);
            area.setOrder(0);
            for (area.goTop(); !area.eof(); area.skip()) walked.push_back(area.num("TNUM"));
            EXPECT_EQ(shown, walked);
            area.go(standing);
        }
}

// A record reached in index order is read only as far as the fields asked
// for: each field asked later, further along the record, still reads right.
TEST(IndexOrderReads, EachFieldReadsRightWhateverWasReadBefore) {
    TempDir dir;
    const std::string table = dir.file("ORDER.dat");
    std::vector<Film> films;
    for (int i = 1; i <= 400; ++i) films.push_back({i, "Film " + std::to_string((i * 151) % 400), i % 7 == 0});
    makeFilmTable(table, films);
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    int walked = 0;
    for (area.goTop(); !area.eof(); area.skip(), ++walked) {
        const Film& film = films[area.recno() - 1];
        SCOPED_TRACE(film.title);
        if (walked % 2 == 0) {
            EXPECT_EQ(area.deleted(), film.deleted);
            EXPECT_EQ(area.num("TNUM"), film.tnum);
            EXPECT_EQ(trimmed(area.str("TITLE")), film.title);
        } else {
            EXPECT_EQ(trimmed(area.str("TITLE")), film.title);
            EXPECT_EQ(area.num("TNUM"), film.tnum);
            EXPECT_EQ(area.deleted(), film.deleted);
        }
    }
    EXPECT_EQ(walked, 400);
}

// A number is sought as the digits "%.15g" writes, on any index.
TEST(IndexOrderReads, ANumberIsSoughtAsItsDigits) {
    TempDir dir;
    const std::string table = dir.file("DIGITS.dat");
    const std::vector<std::pair<double, std::string>> cases = {
        {7, "7"},       {2.5, "2.5"}, {123456789012345.0, "123456789012345"}, {1e15, "1e+15"},
        {-0.0, "-0"},   {-3, "-3"},   {0, "0"},
    };
    std::vector<Film> films;
    for (const auto& [number, digits] : cases) films.push_back({1, digits});
    makeFilmTable(table, films);
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    for (const auto& [number, digits] : cases) {
        SCOPED_TRACE(digits);
        ASSERT_TRUE(area.seek(number));
        EXPECT_EQ(trimmed(area.str("TITLE")), digits);
    }
}

// A seek answers from the index alone: the record is read when a field is asked for.
TEST(IndexOrderReads, SeekFindsWithoutReadingTheRecord) {
    TempDir dir;
    const std::string table = dir.file("SEEK.dat");
    makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien"}, {20, "Brazil"}});
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYTNUM")));
    // Cut the records away behind the engine's back: only the index is left to answer.
    ASSERT_EQ(::truncate(table.c_str(), area.headerSize()), 0);
    FailureLog log;
    EXPECT_TRUE(area.seek(20.0));
    EXPECT_EQ(area.recno(), 3u);
    EXPECT_FALSE(area.seek(15.0));
    EXPECT_TRUE(log.seen.empty());
}

}  // namespace
}  // namespace mq::test

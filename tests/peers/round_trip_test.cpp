// Round trips with independent xBase programs: a table with a memo file,
// numbers with decimals, dates, logicals, CP437 text and a deleted record,
// written by python3-dbf and read here, and written here and read by
// python3-dbfread, python3-dbf and XBase.pm (which also walks our NTX).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <fstream>

#include "peer_readers.h"
#include "services/table.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

const std::vector<FieldDef> filmFields = {
    {"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"PRICE", 'N', 8, 2},
    {"SEEN", 'D', 8, 0}, {"LENT", 'L', 1, 0},   {"NOTES", 'M', 10, 0},
};

// The three films both directions carry (the same as scripts/dbf_write.py).
struct Film {
    bool deleted;
    int tnum;
    std::string title;  // CP437
    double price;
    std::string seen;  // YYYYMMDD or blank
    char lent;         // 'T', 'F' or ' '
    std::string notes;
};
const std::vector<Film> films = {
    {false, 5, "Alien", 12.5, "19790525", 'T', "Crew of the Nostromo"},
    {true, 12, "Caf\x82 Noir", -3.25, "", 'F', "L\x84uft\r\nzwei"},
    {false, 7, "Brazil", 0, "19851218", ' ', ""},
};
// How every peer prints them (scripts/peer_read.py), sorted.
const std::vector<std::string> peerLines = {
    "deleted|12|Café Noir|-3.25||F|Läuft\\r\\nzwei",
    "live|5|Alien|12.50|1979-05-25|T|Crew of the Nostromo",
    "live|7|Brazil|0.00|1985-12-18|?|",
};

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

void writeFilms(const std::string& path) {
    ASSERT_TRUE(createTable(path, filmFields));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(path, OpenMode::Exclusive));
    for (const Film& f : films) {
        ASSERT_TRUE(area.appendBlank());
        EXPECT_TRUE(area.replace("TNUM", double(f.tnum)));
        EXPECT_TRUE(area.replace("TITLE", f.title));
        if (f.price != 0) {
            EXPECT_TRUE(area.replace("PRICE", f.price));
        }
        if (!f.seen.empty()) {
            EXPECT_TRUE(area.replace("SEEN", f.seen));
        }
        if (f.lent != ' ') {
            EXPECT_TRUE(area.replace("LENT", f.lent == 'T'));
        }
        if (!f.notes.empty()) {
            EXPECT_TRUE(area.replace("NOTES", f.notes));
        }
        if (f.deleted) area.markDeleted();
    }
    area.close();
}

// GTEST_SKIP leaves only the function it is written in, so each test says it.
#define SKIP_WITHOUT(peer) \
    if (!peerInstalled(peer)) GTEST_SKIP() << (peer).name << " is not installed for the Debian interpreter"

TEST(PeerRoundTrip, TableWrittenByPythonDbfReadsHere) {
    SKIP_WITHOUT(dbfWriter);
    TempDir dir;
    runPeer(dbfWriter, {"peer.dbf"}, dir.path());  // its memo file is "peer.dbt"
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(dir.file("peer.dbf")));
    ASSERT_EQ(area.fields().size(), filmFields.size());
    for (size_t i = 0; i < filmFields.size(); ++i) {
        SCOPED_TRACE(filmFields[i].name);
        EXPECT_EQ(area.fields()[i].name, filmFields[i].name);
        EXPECT_EQ(area.fields()[i].type, filmFields[i].type);
        EXPECT_EQ(area.fields()[i].len, filmFields[i].len);
        EXPECT_EQ(area.fields()[i].dec, filmFields[i].dec);
    }
    ASSERT_EQ(area.reccount(), films.size());
    for (uint32_t r = 1; r <= films.size(); ++r) {
        SCOPED_TRACE(r);
        const Film& f = films[r - 1];
        area.go(r);
        EXPECT_EQ(area.deleted(), f.deleted);
        EXPECT_EQ(area.num("TNUM"), f.tnum);
        EXPECT_EQ(area.str("TITLE"), padded(f.title, 30));
        EXPECT_DOUBLE_EQ(area.num("PRICE"), f.price);
        EXPECT_EQ(area.str("SEEN"), padded(f.seen, 8));
        EXPECT_EQ(area.logical("LENT"), f.lent == 'T');
        EXPECT_EQ(area.str("NOTES"), f.notes);
    }
}

class OurTableTest : public testing::TestWithParam<const Peer*> {};

TEST_P(OurTableTest, PeerReadsEveryRecord) {
    SKIP_WITHOUT(*GetParam());
    TempDir dir;
    writeFilms(dir.file("OURS.DBF"));
    std::ifstream table(dir.file("OURS.DBF"), std::ios::binary);
    EXPECT_EQ(table.get(), 0x83) << "a table with a memo file carries version 0x83";
    EXPECT_TRUE(std::filesystem::exists(dir.file("OURS.DBT")));
    EXPECT_EQ(runPeer(*GetParam(), {"OURS.DBF"}, dir.path()), peerLines);
}

INSTANTIATE_TEST_SUITE_P(Peers, OurTableTest,
                         testing::Values(&dbfreadReader, &dbfreadOwnCodePage, &dbfReader, &xbaseReader),
                         [](const auto& info) { return std::string(info.param->name); });

// GDAL takes the code page from the header's language-driver byte and shows
// the text as UTF-8.
TEST(PeerCodePage, OgrinfoShowsAccentedTitles) {
    SKIP_WITHOUT(ogrinfo);
    TempDir dir;
    writeFilms(dir.file("OURS.DBF"));
    {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(dir.file("OURS.DBF"), OpenMode::Exclusive));
        ASSERT_TRUE(area.appendBlank());
        EXPECT_TRUE(area.replace("TITLE", std::string("Am\x82lie")));  // GDAL leaves deleted records out
    }
    const std::vector<std::string> lines = runPeer(ogrinfo, {"OURS.DBF"}, dir.path(), false);
    std::vector<std::string> titles;
    for (const std::string& line : lines)
        if (line.find("TITLE (String) = ") != std::string::npos) titles.push_back(line.substr(line.find("= ") + 2));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Alien"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Amélie"), titles.end()) << testing::PrintToString(lines);
}

struct IndexCase {
    const char* field;
    std::vector<std::string> keys;  // as XBase::Index walks them, in order
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.field; }

class OurIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(OurIndexTest, XBaseWalksItInOrder) {
    SKIP_WITHOUT(xbaseIndexReader);
    TempDir dir;
    writeFilms(dir.file("OURS.DBF"));
    {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(dir.file("OURS.DBF"), OpenMode::Exclusive));
        ASSERT_TRUE(area.indexOn(GetParam().field, dir.file("ORDER.NTX")));
    }
    EXPECT_EQ(runPeer(xbaseIndexReader, {"ORDER.NTX", "OURS.DBF"}, dir.path(), false), GetParam().keys);
}

// Deleted records stay in an index until the table is packed; XBase shows
// numeric keys as numbers.
INSTANTIATE_TEST_SUITE_P(Peers, OurIndexTest,
                         testing::Values(IndexCase{"TITLE", {"Alien\t1", "Brazil\t3", "Caf\x82 Noir\t2"}},
                                         IndexCase{"TNUM", {"5\t1", "7\t3", "12\t2"}}),
                         [](const auto& info) { return std::string(info.param.field); });

}  // namespace
}  // namespace mq::test

// A crash at any write of a whole-file rewrite (pack, sort into a new table,
// sort in place, index rebuild) leaves the old files or the new ones whole: every write is
// made to fail in turn, and then the files are opened again and checked.
#include <gtest/gtest.h>

#include <functional>

#include "services/table/file_io.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

struct Live {
    int tnum;
    std::string title;
    bool operator==(const Live&) const = default;
    bool operator<(const Live& o) const { return tnum != o.tnum ? tnum < o.tnum : title < o.title; }
};

std::vector<Film> films() {
    std::vector<Film> out;
    for (int i = 1; i <= 300; ++i) out.push_back({(i * 37) % 101, "Film " + std::to_string(1000 - i), i % 4 == 0});
    return out;
}

std::vector<Live> liveRecords(const std::string& path) {
    TableSettings settings;
    WorkArea area(1, settings);
    std::vector<Live> out;
    if (!area.use(path)) return out;
    for (area.goTop(); !area.eof(); area.skip())
        if (!area.deleted()) out.push_back({static_cast<int>(area.num("TNUM")), trimmed(area.str("TITLE"))});
    return out;
}

struct CrashCase {
    const char* name;
    std::function<void(WorkArea&, const TempDir&)> op;
    std::function<void(const TempDir&, const std::vector<Live>&)> check;
};

void indexesAgree(const TempDir& dir, const std::vector<Live>&) {
    EXPECT_TRUE(indexAgrees(dir.file("FILMS.dat"), dir.file("BYNUM.NTX")));
    EXPECT_TRUE(indexAgrees(dir.file("FILMS.dat"), dir.file("BYTITLE.NTX")));
}

void tableAndIndexesWhole(const TempDir& dir, const std::vector<Live>& live) {
    EXPECT_EQ(liveRecords(dir.file("FILMS.dat")), live);
    indexesAgree(dir, live);
}

TEST(CrashSafety, AFailureAtAnyWriteLeavesOldOrNewFilesWhole) {
    const std::vector<CrashCase> cases = {
        {"pack", [](WorkArea& a, const TempDir&) { a.pack(); }, tableAndIndexesWhole},
        {"reindex", [](WorkArea& a, const TempDir&) { a.reindex(); }, tableAndIndexesWhole},
        {"index on", [](WorkArea& a, const TempDir& d) { a.indexOn("TITLE", d.file("BYNUM"), true); },
         [](const TempDir& d, const std::vector<Live>& live) {
             EXPECT_EQ(liveRecords(d.file("FILMS.dat")), live);
             EXPECT_TRUE(indexAgrees(d.file("FILMS.dat"), d.file("BYNUM.NTX")));
         }},
        {"sort", [](WorkArea& a, const TempDir& d) { a.sortTo(d.file("SORTED.DBF"), {"TNUM", "TITLE"}); },
         [](const TempDir& d, const std::vector<Live>& live) {
             EXPECT_EQ(liveRecords(d.file("FILMS.dat")), live);
             if (!fileExists(d.file("SORTED.DBF"))) return;
             std::vector<Live> sorted = live;
             std::stable_sort(sorted.begin(), sorted.end());
             EXPECT_EQ(liveRecords(d.file("SORTED.DBF")), sorted);
         }},
        {"sort in place", [](WorkArea& a, const TempDir&) { a.sortInPlace({"TNUM", "TITLE"}); },
         [](const TempDir& d, const std::vector<Live>& live) {
             std::vector<Live> sorted = live;
             std::stable_sort(sorted.begin(), sorted.end());
             const std::vector<Live> now = liveRecords(d.file("FILMS.dat"));
             EXPECT_TRUE(now == live || now == sorted);
             indexesAgree(d, live);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long failAt = 1;
        for (bool crashed = true; crashed; ++failAt) {
            SCOPED_TRACE("write " + std::to_string(failAt));
            TempDir dir;
            makeFilmTable(dir.file("FILMS.dat"), films());
            std::vector<Live> live;
            {
                TableSettings settings;
                WorkArea area(1, settings);
                ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
                ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
                ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
                ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
                area.close();
                live = liveRecords(dir.file("FILMS.dat"));
                ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
                ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
                area.setOrder(0);
                // From the chosen write on nothing reaches the disk, as after a crash.
                io::setFaultHook([failAt](long n) { return n >= failAt; });
                try {
                    c.op(area, dir);
                    crashed = false;
                } catch (const io::InjectedFault&) {
                }
            }
            io::setFaultHook(nullptr);
            c.check(dir, live);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(failAt, 4);  // the operation did write several times
    }
}

}  // namespace
}  // namespace mq::test

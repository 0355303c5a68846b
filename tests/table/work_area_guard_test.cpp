// The work-area guard of visiting procedures: the current area, its record,
// order and filter, and the skip-erased switch come back, also when an
// exception leaves the visit.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "table/table_fixture.h"

namespace mq::test {
namespace {

// 1 Casablanca 30, 2 Alien 10 (deleted), 3 Brazil 20, 4 Akira 10, 5 Dune 40;
// open in area 2 with its number and title indexes, in title order, on Brazil,
// with a filter that hides Dune.
class WorkAreaGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeFilmTable(table, {{30, "Casablanca"}, {10, "Alien", true}, {20, "Brazil"}, {10, "Akira"}, {40, "Dune"}});
        WorkArea& a = ws.select(2);
        ASSERT_TRUE(a.use(table));
        ASSERT_TRUE(a.indexOn("TNUM", dir.file("BYNUM")));
        ASSERT_TRUE(a.indexOn("TITLE", dir.file("BYTITLE")));
        ASSERT_TRUE(a.setIndex({dir.file("BYNUM"), dir.file("BYTITLE.NTX")}));
        a.setOrder(2);
        a.setFilter([](const WorkArea& r) { return r.num("TNUM") != 40; });
        a.go(3);
        ws.settings().skipErased = true;
    }
    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    Workspace ws;
};

struct VisitCase {
    const char* name;
    std::function<void(Workspace&)> visit;
};

const VisitCase kVisits[] = {
    {"OtherArea", [](Workspace& ws) { ws.select(1); }},
    {"Record", [](Workspace& ws) { ws.current().go(5); }},
    {"End", [](Workspace& ws) { ws.current().goBottom(); ws.current().skip(1); }},
    {"Order", [](Workspace& ws) { ws.current().setOrder(0); }},
    {"Filter", [](Workspace& ws) { ws.current().clearFilter(); }},
    {"SkipErased", [](Workspace& ws) { ws.settings().skipErased = false; }},
    {"Everything", [](Workspace& ws) {
         ws.current().setOrder(1);
         ws.current().setFilter({});
         ws.current().goTop();
         ws.settings().skipErased = false;
         ws.select(7);
     }},
};

TEST_F(WorkAreaGuardTest, EverythingAVisitMovesComesBackOnReturnAndOnException) {
    for (const VisitCase& c : kVisits) {
        for (bool throws : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throws ? " after an exception" : " after a return"));
            try {
                const WorkAreaGuard guard(ws);
                c.visit(ws);
                if (throws) throw std::runtime_error("visit failed");
            } catch (const std::runtime_error&) {
            }
            WorkArea& a = ws.current();
            EXPECT_EQ(ws.currentNumber(), 2);
            EXPECT_EQ(a.recno(), 3u);
            EXPECT_EQ(a.order(), 2);
            EXPECT_TRUE(ws.settings().skipErased);
            ASSERT_TRUE(a.hasFilter());
            a.skip(1);  // title order past Brazil: Casablanca, then Dune hidden by the filter
            EXPECT_EQ(a.recno(), 1u);
            a.skip(1);
            EXPECT_TRUE(a.eof());
            a.go(3);
        }
    }
}

TEST_F(WorkAreaGuardTest, TheEndOfTheTableStaysTheEndAfterAnAppend) {
    ws.current().goBottom();
    ws.current().skip(1);
    ASSERT_TRUE(ws.current().eof());
    {
        const WorkAreaGuard guard(ws);
        ws.current().appendBlank();
    }
    EXPECT_TRUE(ws.current().eof());
    EXPECT_EQ(ws.current().recno(), ws.current().reccount() + 1);
}

}  // namespace
}  // namespace mq::test

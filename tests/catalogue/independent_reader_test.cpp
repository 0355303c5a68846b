// The catalogue as other xBase programs read it after the flows: Debian's
// dbfread for records and deletion marks, Perl's XBase::Index for the index.
#include "support/child_process.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

// Live records are printed first, then the deleted ones, whatever their order in the file. An
// empty tape number is read as None, which int() would refuse, so "or 0" turns it into 0.
const char* const kDbfread = R"(
import sys, dbfread
table = dbfread.DBF(sys.argv[1], load=True)
for r in table.records: print('live', int(r['TNUM'] or 0), r['TITLE'].rstrip())
for r in table.deleted: print('deleted', int(r['TNUM'] or 0), r['TITLE'].rstrip())
)";

// Only text closed by a newline counts as a line: "a\nb" gives just "a", and empty text gives
// none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST_F(VideoFlowTest, AbandonedAndErasedVideosAsOtherReadersSeeThem) {
    if (!pythonModuleInstalled("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
    if (!perlModuleInstalled("XBase::Index")) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
    addVideos({{4, "Alien"}, {4, "Aliens"}, {9, "Casablanca"}, {2, "Brazil"}});
    term().press(key::Esc);  // a new card abandoned
    run(VIDADD);
    // The program's own files are closed before another process reads them.
    st->db.closeAll();
    const auto read = [&] { return runChild({"/usr/bin/python3", "-c", kDbfread, "VIDEO.dat"}, p.home()); };
    ChildRun before = read();
    ASSERT_EQ(before.exitCode, 0) << before.err;
    // The abandoned card is still in the file, marked deleted, with tape number 0 and an empty
    // title. Hence the blank at the end of "deleted 0 ".
    EXPECT_EQ(lines(before.out), (std::vector<std::string>{"live 4 Alien", "live 4 Aliens", "live 9 Casablanca",
                                                           "live 2 Brazil", "deleted 0 "}));

    ASSERT_TRUE(openCatalogue(*st));
    term().type("e");
    field("4");
    term().press(key::Enter);  // "Y": the whole tape
    term().press(key::Esc);
    run(VIDDEL);
    st->db.closeAll();
    ChildRun after = read();
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // No "deleted" line remains: the pack dropped both videos of tape 4 and the abandoned record.
    EXPECT_EQ(lines(after.out), (std::vector<std::string>{"live 9 Casablanca", "live 2 Brazil"}));
    ChildRun keys = runChild(
        {"/usr/bin/perl", std::string(MQ_SOURCE_DIR) + "/tests/peers/scripts/xbase_keys.pl", "VIDEO.NTX", "VIDEO.dat"},
        p.home());
    ASSERT_EQ(keys.exitCode, 0) << keys.err;
    ASSERT_EQ(lines(keys.out).size(), 2u) << keys.out;
    // Only the part from the tab on, the record number, is compared. Brazil is record 2, but its
    // tape 2 sorts before tape 9, so the index must give 2 and then 1.
    EXPECT_EQ(lines(keys.out)[0].substr(lines(keys.out)[0].find('\t')), "\t2");  // Brazil, tape 2, first
    EXPECT_EQ(lines(keys.out)[1].substr(lines(keys.out)[1].find('\t')), "\t1");
}

}  // namespace
}  // namespace mq::test

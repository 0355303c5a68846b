// Another program appends to the table (python3-dbf, which ignores the
// locks) while a record appended here is still held back: both keep their
// records, ours goes after the table's end as it is when it is written.
#include <gtest/gtest.h>

#include "peers/peer_readers.h"
#include "services/table.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

const std::string kScripts = std::string(MQ_SOURCE_DIR) + "/tests/peers/scripts/";

std::vector<std::string> titlesByDbfread(const TempDir& dir) {
    const ChildRun run = runChild({"/usr/bin/python3", "-c",
                                   "import sys, dbfread\n"
                                   "for r in dbfread.DBF(sys.argv[1]): print(int(r['TNUM']), r['TITLE'].rstrip())",
                                   "FILMS.DBF"},
                                  dir.path());
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(run.out.substr(start, end - start));
    return out;
}

TEST(PeerAppend, RecordsAnotherProgramAppendedWhileOursWasHeldBackAreKept) {
    if (runChild({"/usr/bin/python3", "-c", "import dbf, dbfread"}, ".").exitCode != 0)
        GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed for the Debian interpreter";
    TempDir dir;
    ASSERT_TRUE(createTable(dir.file("FILMS.DBF"), {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}}));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(dir.file("FILMS.DBF")));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    ASSERT_TRUE(area.appendBlank());
    area.replace("TNUM", 1.0);
    area.replace("TITLE", "Alien");
    area.flush();
    // An add card open: the new record is held back while the user types.
    ASSERT_TRUE(area.appendBlank());
    area.replace("TNUM", 9.0);
    area.replace("TITLE", "Zulu");
    const ChildRun peer = runChild({"/usr/bin/python3", kScripts + "dbf_append.py", "FILMS.DBF", "2 Brazil",
                                    "3 Casablanca"},
                                   dir.path());
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    area.flush();
    EXPECT_EQ(area.recno(), 4u);
    EXPECT_EQ(area.str("TITLE").substr(0, 4), "Zulu");
    area.close();

    EXPECT_EQ(titlesByDbfread(dir), (std::vector<std::string>{"1 Alien", "2 Brazil", "3 Casablanca", "9 Zulu"}));
    // Our index holds our records under their new numbers; the other
    // program's records are not in it (the next start builds it again).
    ASSERT_TRUE(area.use(dir.file("FILMS.DBF")));
    ASSERT_TRUE(area.setIndex({dir.file("BYTITLE")}));
    EXPECT_TRUE(area.seek("Zulu"));
    EXPECT_EQ(area.recno(), 4u);
    EXPECT_TRUE(area.seek("Alien"));
    EXPECT_EQ(area.recno(), 1u);
}

}  // namespace
}  // namespace mq::test

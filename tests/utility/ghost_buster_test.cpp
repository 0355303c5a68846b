// Ghost Buster and Build For Speed: records without a title and records
// marked deleted go, every other record stays, and the title count follows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "services/table/file_io.h"
#include "services/table/locks.h"
#include "utility/utility_fixture.h"

namespace mq::test {
namespace {

// Rows 11 and 12 of the screen at every write to the disk: what the user
// sees while the item works.
class WatchWrites {
public:
    WatchWrites() {
        io::setFaultHook([this](long) {
            const std::string shown = screenRow(11) + "|" + screenRow(12);
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
            return false;
        });
    }
    ~WatchWrites() { io::setFaultHook(nullptr); }
    bool saw(const std::string& row11, const std::string& row12) const {
        for (const std::string& s : seen)
            if (s.find(row11) != std::string::npos && s.find(row12) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> seen;
};

// Tape 2 has a blank title, tape 3 a title of twelve blanks and a letter,
// tape 5 was an abandoned addition (marked deleted).
void addGhostsAndAnAbandonedAddition(UtilityTest& t) {
    t.addVideos({{4, "Brazil"}, {2, ""}, {3, "            X"}, {1, "Alien"}, {5, "Half Done"}, {6, "   "}});
    WorkArea& area = t.st->main();
    area.setIndex({});
    area.go(5);
    area.markDeleted();
    area.setIndex({t.st->indexPath()});
}

TEST_F(UtilityTest, GhostBusterRemovesGhostsAndAbandonedAdditions) {
    addGhostsAndAnAbandonedAddition(*this);
    {
        WatchWrites watch;
        runItem('g');
        EXPECT_TRUE(watch.saw("Who Ya Gonna Call?", "Ghost Buster !!!"));
        EXPECT_TRUE(watch.saw("Working ... ", "Please Stand By"));
    }
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{4, "Brazil"}, {3, "            X"}, {1, "Alien"}}));
    EXPECT_EQ(titleCount(), 3);
    if (!pythonModuleInstalled("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
    EXPECT_EQ(peerRecords(), (std::vector<std::string>{"live|4|Brazil|0|", "live|3|            X|0|", "live|1|Alien|0|"}));
}

// Another program that keeps no index (python3-dbf) appends a ghost and a
// video while the utilities menu is shown: neither is in the catalogue's
// index yet, and the ghost goes all the same.
class GhostsAppendedElsewhere : public UtilityTest, public ::testing::WithParamInterface<char> {};

TEST_P(GhostsAppendedElsewhere, GoToo) {
    if (!anotherProgramInstalled()) GTEST_SKIP() << "python3-dbf is not installed";
    addVideos({{1, "Alien"}, {2, ""}});
    appendByAnotherProgram("3 ");
    appendByAnotherProgram("4 Casablanca");
    runItem(GetParam());
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {4, "Casablanca"}}));
    EXPECT_EQ(inRecordOrder().size(), 2u);
    EXPECT_EQ(titleCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Items, GhostsAppendedElsewhere, ::testing::Values('g', 'b'),
                         [](const auto& info) { return info.param == 'g' ? "GhostBuster" : "BuildForSpeed"; });

TEST_F(UtilityTest, GhostBusterOnTheMessageWindowRows) {
    addGhostsAndAnAbandonedAddition(*this);
    WatchWrites watch;
    runItem('g');
    ASSERT_FALSE(watch.seen.empty());
    const std::string& first = watch.seen.front();  // marking, before the working notice
    EXPECT_EQ(first.substr(31, 18), "Who Ya Gonna Call?");
    EXPECT_EQ(first.substr(81 + 32, 16), "Ghost Buster !!!");
}

// Start, title and tape number decide the new record order; the index keeps
// its key and agrees with the file.
TEST_F(UtilityTest, BuildForSpeedSortsTheFileAndKeepsEveryRecordAndTheIndexKey) {
    const struct {
        double tnum;
        const char* title;
        double start;
    } videos[] = {{7, "Zulu", 0}, {3, "Alien", 120}, {9, "", 5}, {5, "Brazil", 0}, {2, "Alien", 120}, {8, "Casablanca", 60}};
    for (const auto& v : videos) p.appendVideo({{"TNUM", v.tnum}, {"TITLE", std::string(v.title)}, {"START", v.start}});
    term().type("t");  // Title Order first: the key Build For Speed must keep
    {
        WatchWrites watch;
        runItem('b');
        EXPECT_TRUE(watch.saw("This May Take Up To 10 Minutes.", "{You May Want To Take A Break!}"));
        EXPECT_TRUE(watch.saw("Working ... ", "Please Stand By"));
    }
    EXPECT_EQ(indexKey(), "TITLE");
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{
                                   {5, "Brazil"}, {7, "Zulu"}, {8, "Casablanca"}, {2, "Alien"}, {3, "Alien"}}));
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{
                                  {2, "Alien"}, {3, "Alien"}, {5, "Brazil"}, {8, "Casablanca"}, {7, "Zulu"}}));
    EXPECT_EQ(titleCount(), 5);
    if (pythonModuleInstalled("dbfread")) {
        EXPECT_EQ(peerRecords(), (std::vector<std::string>{"live|5|Brazil|0|", "live|7|Zulu|0|", "live|8|Casablanca|60|",
                                                           "live|2|Alien|120|", "live|3|Alien|120|"}));
    }
    if (perlModuleInstalled("XBase::Index")) {
        const std::vector<std::string> keys = peerIndex();
        ASSERT_EQ(keys.size(), 5u);
        EXPECT_EQ(keys[0], "Alien\t4");
        EXPECT_EQ(keys[2], "Brazil\t1");
        EXPECT_EQ(keys[4], "Zulu\t2");
    }
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Another xBase program is changing a video (it holds that record's lock)
// or adding one (it holds the append lock), or a program only has the
// catalogue open (it holds its open mark), when an item that rewrites the
// catalogue is chosen: the item waits a while and then says so, the
// catalogue stays as it was, and the run goes on (where it ended with
// "EXCLUSIVE REQUIRED").
struct BusyCase {
    const char* name;
    char item;
    uint64_t lockedByte;  // held by the other program
    locks::Kind kind = locks::Write;
    const char* message = "Another Program Is Changing The Catalogue!";
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class RewriteWhileAnotherProgramChanges : public UtilityTest, public ::testing::WithParamInterface<BusyCase> {};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_P(RewriteWhileAnotherProgramChanges, SaysSoAndLeavesTheCatalogueAlone) {
    addGhostsAndAnAbandonedAddition(*this);
    const std::vector<StoredVideo> before = inRecordOrder();
    ASSERT_TRUE(openCatalogue(*st));
    const std::string indexBefore = fileText(indexFile());
    const int other = ::open(tableFile().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(locks::take(other, GetParam().kind, GetParam().lockedByte));
    term().type(std::string(1, GetParam().item));
    term().snapshot("busy");
    term().type(" ");
    runUtilities();
    ::close(other);
    const std::string message = GetParam().message;
    EXPECT_TRUE(showsAt("busy", 11, static_cast<int>(80 - message.size()) / 2, message));
    EXPECT_EQ(inRecordOrder(), before);
    EXPECT_EQ(fileText(indexFile()), indexBefore);
}

INSTANTIATE_TEST_SUITE_P(Items, RewriteWhileAnotherProgramChanges,
                         ::testing::Values(BusyCase{"t", 't', locks::recordByte(1)},
                                           BusyCase{"b", 'b', locks::recordByte(1)},
                                           BusyCase{"g", 'g', locks::recordByte(1)},
                                           BusyCase{"TitleOrderWhileAppending", 't', locks::kHeaderByte},
                                           BusyCase{"BuildForSpeedWhileAppending", 'b', locks::kHeaderByte},
                                           BusyCase{"GhostBusterWhileAppending", 'g', locks::kHeaderByte},
                                           BusyCase{"TitleOrderWhileOpenElsewhere", 't', locks::kOpenByte, locks::Read,
                                                    "The Catalogue Is In Use By Another Program!"},
                                           BusyCase{"BuildForSpeedWhileOpenElsewhere", 'b', locks::kOpenByte,
                                                    locks::Read, "The Catalogue Is In Use By Another Program!"},
                                           BusyCase{"GhostBusterWhileOpenElsewhere", 'g', locks::kOpenByte, locks::Read,
                                                    "The Catalogue Is In Use By Another Program!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Build For Speed puts the packed catalogue in place and then sorts it into
// another new file. Another xBase program tries for a video's lock at every
// write the item makes while the packed file is the catalogue: the whole
// catalogue lock the item took is on that file too, so every try is refused
// and the sort is not stopped by a lock of theirs.
TEST_F(UtilityTest, BuildForSpeedKeepsTheCatalogueLockedFromThePackToTheSort) {
    addGhostsAndAnAbandonedAddition(*this);
    const std::string table = tableFile().string();
    struct stat old {};
    ASSERT_EQ(::stat(table.c_str(), &old), 0);
    ino_t packed = 0;
    int other = -1, tries = 0;
    bool got = false;
    io::setFaultHook([&](long) {
        struct stat now {};
        if (got || ::stat(table.c_str(), &now) != 0 || now.st_ino == old.st_ino) return false;
        if (!packed) packed = now.st_ino;
        if (now.st_ino != packed) return false;  // the sorted catalogue
        if (other < 0) other = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
        ++tries;
        got = locks::take(other, locks::Write, locks::recordByte(1));  // kept, as in the middle of a change
        return false;
    });
    runItem('b');
    io::setFaultHook(nullptr);
    if (other >= 0) ::close(other);
    EXPECT_GT(tries, 0);
    EXPECT_FALSE(got);
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{3, "            X"}, {1, "Alien"}, {4, "Brazil"}}));
    EXPECT_EQ(titleCount(), 3);
}

}  // namespace
}  // namespace mq::test


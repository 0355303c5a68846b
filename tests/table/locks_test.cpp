// Shared and exclusive use, record and file locks against another program
// (a child process holding the table).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "services/table/file_io.h"
#include "services/table/locks.h"
#include "services/table/ntx.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

// Another program: a child process that runs hold() and keeps what it holds
// until the object goes away.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<bool(WorkArea&)>& hold) {
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);  // else the child would keep its own release pipe open
            TableSettings settings;
            WorkArea area(1, settings);
            const char ok = hold(area) ? 'y' : 'n';
            (void)!write(toParent[1], &ok, 1);
            char c;
            (void)!read(toChild[0], &c, 1);
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        release_ = toChild[1];
        char ok = 'n';
        (void)!read(toParent[0], &ok, 1);
        close(toParent[0]);
        held_ = ok == 'y';
    }
    ~OtherProgram() {
        close(release_);
        int status;
        waitpid(pid_, &status, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_;
    int release_;
    bool held_ = false;
};

class Locks : public ::testing::Test {
protected:
    void SetUp() override { makeFilmTable(table, {{1, "One"}, {2, "Two"}}); }
    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    TableSettings settings;
    WorkArea area{1, settings};
};

struct OpenCase {
    OpenMode theirs;
    OpenMode ours;
    bool opens;
};

TEST_F(Locks, ATableHeldByAnotherProgramOpensOnlyWhenBothShare) {
    const std::vector<OpenCase> cases = {
        {OpenMode::Shared, OpenMode::Shared, true},
        {OpenMode::Shared, OpenMode::Exclusive, false},
        {OpenMode::Exclusive, OpenMode::Shared, false},
        {OpenMode::Exclusive, OpenMode::Exclusive, false},
    };
    for (const auto& c : cases) {
        OtherProgram other([&](WorkArea& a) { return a.use(table, c.theirs); });
        ASSERT_TRUE(other.held());
        FailureLog log;
        EXPECT_EQ(area.use(table, c.ours), c.opens);
        EXPECT_EQ(settings.inUse, !c.opens);
        if (!c.opens) {
            ASSERT_EQ(log.seen.size(), 1u);
            EXPECT_EQ(log.seen[0].info(), "open error");
            EXPECT_EQ(log.seen[0].model, "USE");
            EXPECT_EQ(log.seen[0].file, table);
        }
        area.close();
    }
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));  // free again
}

TEST_F(Locks, ARecordLockedElsewhereCannotBeLockedOrChanged) {
    OtherProgram other([&](WorkArea& a) { return a.use(table) && a.lockRecord(); });  // record 1
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(area.use(table));
    FailureLog log;
    EXPECT_FALSE(area.lockRecord());
    EXPECT_TRUE(settings.inUse);
    EXPECT_FALSE(area.lockFile());
    EXPECT_FALSE(area.replace("TITLE", "Mine"));
    area.markDeleted();
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"lock required", "lock required"}));
    EXPECT_FALSE(area.deleted());
    area.go(2);
    EXPECT_TRUE(area.lockRecord());
    EXPECT_FALSE(settings.inUse);
    EXPECT_TRUE(area.replace("TITLE", "Mine"));
    area.unlock();
}

TEST_F(Locks, AFileLockKeepsOthersFromLockingRecordsOrAppending) {
    OtherProgram other([&](WorkArea& a) { return a.use(table) && a.lockFile(); });
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(area.use(table));
    area.go(2);
    EXPECT_FALSE(area.lockRecord());
    FailureLog log;
    EXPECT_FALSE(area.appendBlank());
    EXPECT_TRUE(settings.inUse);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(area.reccount(), 2u);
}

TEST_F(Locks, WholeFileWorkNeedsTheTableToItselfOnlyWhenOthersHaveItOpen) {
    ASSERT_TRUE(area.use(table));  // shared, as the program opens its tables
    area.go(1);
    area.markDeleted();
    EXPECT_TRUE(area.pack());
    EXPECT_EQ(area.reccount(), 1u);
    OtherProgram other([&](WorkArea& a) { return a.use(table); });
    ASSERT_TRUE(other.held());
    FailureLog log;
    EXPECT_FALSE(area.pack());
    EXPECT_FALSE(area.reindex());
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"exclusive required", "exclusive required"}));
}

// Other xBase programs do not mark an open table, but they lock the record,
// the header or the file while they change it: a whole-file rewrite then
// would put new files under them in the middle of their change.
struct HeldLock {
    const char* name;
    uint64_t start, length;
};
struct Rewrite {
    const char* name;
    bool (*run)(WorkArea& area, const std::string& index);
};

TEST_F(Locks, WholeFileWorkWaitsForTheLocksOfProgramsThatDoNotMarkTheirOpen) {
    const std::string index = dir.file("TITLES.NTX");
    const HeldLock held[] = {
        {"record 2", locks::recordByte(2), 1},
        {"append", locks::kHeaderByte, 1},
        {"file", locks::kFileStart, locks::kFileLength},
    };
    const Rewrite rewrites[] = {
        {"pack", [](WorkArea& a, const std::string&) { return a.pack(); }},
        {"reindex", [](WorkArea& a, const std::string&) { return a.reindex(); }},
        {"sort", [](WorkArea& a, const std::string&) { return a.sortInPlace({"TITLE"}); }},
        {"index on", [](WorkArea& a, const std::string& i) { return a.indexOn("TNUM", i); }},
    };
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    for (const HeldLock& h : held) {
        const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(locks::take(fd, locks::Write, h.start, h.length)) << h.name;
        for (const Rewrite& r : rewrites) {
            FailureLog log;
            EXPECT_FALSE(r.run(area, index)) << r.name << " under the " << h.name << " lock";
            EXPECT_EQ(log.infos(), std::vector<std::string>{"exclusive required"}) << r.name << ", " << h.name;
        }
        ::close(fd);
    }
    EXPECT_TRUE(area.reindex());  // nobody's locks in the way any more
    // Refused, the table stays shared: another program can still open it.
    OtherProgram other([&](WorkArea& a) { return a.use(table); });
    EXPECT_TRUE(other.held());
}

// A pack or sort under the file lock puts a new table file in place: the
// lock is on it from the moment it is the table until the unlock, so another
// program that tries for a record's lock at every write after the new file
// came, and after the rewrite, is refused until then.
// The file lock stays on the table a rewrite puts in place, so no other
// program locks a record of it in between; taken alone, the table's open mark
// stays this area's too, so no other program opens it either until unlock().
// The plain file lock lets others open the table once the rewrite is done.
TEST_F(Locks, AFileLockHoldsTheTableAWholeFileRewritePutsInPlace) {
    const Rewrite rewrites[] = {
        {"pack", [](WorkArea& a, const std::string&) { return a.pack(); }},
        {"sort", [](WorkArea& a, const std::string&) { return a.sortInPlace({"TITLE"}); }},
    };
    struct Lock {
        const char* name;
        bool (WorkArea::*take)();
        bool alone;
    };
    const Lock kinds[] = {{"file", &WorkArea::lockFile, false}, {"alone", &WorkArea::lockFileAlone, true}};
    const std::string index = dir.file("TITLES.NTX");
    for (const Lock& lock : kinds) {
        for (const Rewrite& r : rewrites) {
            SCOPED_TRACE(std::string(lock.name) + " " + r.name);
            ASSERT_TRUE(area.use(table));
            ASSERT_TRUE(area.indexOn("TITLE", index));
            ASSERT_TRUE((area.*lock.take)());
            struct stat old {};
            ASSERT_EQ(::stat(table.c_str(), &old), 0);
            int tries = 0, lockedRecord = 0, opened = 0;
            auto tryOthers = [&] {
                const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
                if (fd < 0) return;
                ++tries;
                if (locks::take(fd, locks::Write, locks::recordByte(1))) ++lockedRecord;
                if (locks::take(fd, locks::Read, locks::kOpenByte)) ++opened;
                ::close(fd);
            };
            io::setFaultHook([&](long) {
                struct stat now {};
                if (::stat(table.c_str(), &now) == 0 && now.st_ino != old.st_ino) tryOthers();
                return false;
            });
            const bool done = r.run(area, index);
            io::setFaultHook(nullptr);
            EXPECT_TRUE(done);
            EXPECT_GT(tries, 0);
            tryOthers();
            EXPECT_EQ(lockedRecord, 0);
            EXPECT_EQ(opened, lock.alone ? 0 : 1);  // the new table is the rewrite's own until it is done
            area.unlock();
            tryOthers();
            EXPECT_EQ(lockedRecord, 1);
            EXPECT_EQ(opened, lock.alone ? 1 : 2);
            area.close();
        }
    }
}

// A program that has the table open, holding no lock, keeps the file from
// being locked alone: the refusal is quiet, says the table is in use, and
// leaves no lock behind but a file lock taken before it. A program holding a
// lock is told apart: it is changing the table.
TEST_F(Locks, AFileLockAloneIsRefusedWhileAnotherProgramHasTheTableOpen) {
    OtherProgram other([&](WorkArea& a) { return a.use(table); });
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(area.use(table));
    auto othersCanLockTheFile = [&] {
        const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
        const bool locked = fd >= 0 && locks::take(fd, locks::Write, locks::kFileStart, locks::kFileLength);
        if (fd >= 0) ::close(fd);
        return locked;
    };
    FailureLog log;
    EXPECT_FALSE(area.lockFileAlone());
    EXPECT_TRUE(settings.inUse);
    EXPECT_FALSE(area.changingElsewhere());
    EXPECT_TRUE(log.seen.empty());
    EXPECT_TRUE(othersCanLockTheFile());
    ASSERT_TRUE(area.lockFile());  // no rewrite's: others may have the table open
    EXPECT_FALSE(area.lockFileAlone());
    EXPECT_FALSE(othersCanLockTheFile());
    area.unlock();
    EXPECT_TRUE(othersCanLockTheFile());
    const OtherProgram changing([&](WorkArea& a) { return a.use(table) && a.lockRecord(); });
    ASSERT_TRUE(changing.held());
    EXPECT_TRUE(area.changingElsewhere());
}

// An index built again is a new file: a user who has the old one open would
// go on reading and writing a file that is no longer the index.
TEST_F(Locks, AnIndexAnotherUserHasOpenIsNotBuiltAgainUnderIt) {
    const std::string index = dir.file("TITLES.NTX");
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    {
        TableSettings otherSettings;
        WorkArea second(2, otherSettings);
        ASSERT_TRUE(second.use(table) && second.setIndex({index}));
        FailureLog log;
        EXPECT_FALSE(area.indexOn("TITLE", index));
        EXPECT_EQ(log.infos(), std::vector<std::string>{"exclusive required"});
        // A new index file of its own is no one else's.
        EXPECT_TRUE(area.indexOn("TNUM", dir.file("NUMBERS.NTX")));
        ASSERT_TRUE(second.appendBlank());
        second.replace("TITLE", "Three");
        second.close();
    }
    ASSERT_TRUE(area.use(table) && area.setIndex({index}));
    EXPECT_TRUE(area.seek("Three"));
    EXPECT_TRUE(area.indexMatches(index));
}

// A copy or sorted copy put over a table someone else is using would leave
// them reading and writing a file that is no longer the table.
TEST_F(Locks, ACopyIsNotPutOverATableAnotherUserIsUsing) {
    const std::string theirs = dir.file("THEIRS.dat");
    makeFilmTable(theirs, {{7, "Theirs"}});
    ASSERT_TRUE(area.use(table));
    TableSettings otherSettings;
    WorkArea other(2, otherSettings);
    ASSERT_TRUE(other.use(theirs));
    FailureLog log;
    EXPECT_FALSE(area.copyTo(theirs));
    EXPECT_FALSE(area.sortTo(theirs, {"TITLE"}));
    other.close();
    const int fd = ::open(theirs.c_str(), O_RDWR | O_CLOEXEC);  // a program that does not mark its open
    ASSERT_TRUE(locks::take(fd, locks::Write, locks::recordByte(1)));
    EXPECT_FALSE(area.copyTo(theirs));
    ::close(fd);
    EXPECT_EQ(log.infos(), (std::vector<std::string>(3, "exclusive required")));
    ASSERT_TRUE(other.use(theirs));
    EXPECT_EQ(other.reccount(), 1u);
    other.close();
    EXPECT_TRUE(area.copyTo(theirs));  // no one's any more
    ASSERT_TRUE(other.use(theirs));
    EXPECT_EQ(other.reccount(), 2u);
}

// A seek finds what another user appended after this one last looked, as a
// move to the top or to a record number does: its index pages and record
// count are read afresh, not answered from what was cached.
TEST_F(Locks, ASeekFindsWhatAnotherUserAppendedMeanwhile) {
    const std::string index = dir.file("TITLES.NTX");
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    area.goTop();
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(second.use(table) && second.setIndex({index}));
    for (int n = 0; n < 200; ++n) {  // enough to split pages this one has read
        ASSERT_TRUE(second.appendBlank());
        second.replace("TITLE", "T" + std::to_string(1000 + n));
        second.skip(0);
    }
    FailureLog log;
    EXPECT_TRUE(area.seek("T1150"));
    EXPECT_EQ(area.recno(), 153u);
    EXPECT_EQ(trimmed(area.str("TITLE")), "T1150");
    // Opening the index list again stands on its first entry: one appended meanwhile.
    ASSERT_TRUE(second.appendBlank());
    second.replace("TITLE", "Aardvark");
    second.skip(0);
    ASSERT_TRUE(area.setIndex({index}));
    EXPECT_EQ(trimmed(area.str("TITLE")), "Aardvark");
    EXPECT_EQ(log.infos(), std::vector<std::string>{});
}

TEST_F(Locks, TwoSharedUsersAppendDistinctRecords) {
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(second.use(table));
    ASSERT_TRUE(area.appendBlank());
    area.replace("TITLE", "Three");
    area.flush();
    ASSERT_TRUE(second.appendBlank());
    second.replace("TITLE", "Four");
    EXPECT_EQ(area.recno(), 3u);
    EXPECT_EQ(second.recno(), 4u);
    area.close();
    second.close();
    ASSERT_TRUE(area.use(table));
    EXPECT_EQ(area.reccount(), 4u);
    area.go(3);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Three");
    area.go(4);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Four");
}

// A record changed here from a copy read earlier is written as the file
// holds it now with only the fields changed here: what another user changed
// or erased meanwhile stays.
TEST_F(Locks, AChangeKeepsWhatAnotherUserWroteToTheRecordMeanwhile) {
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(second.use(table));
    area.go(1);
    second.go(2);
    EXPECT_EQ(trimmed(area.str("TITLE")), "One");  // read before the other's change
    EXPECT_EQ(trimmed(second.str("TITLE")), "Two");
    TableSettings thirdSettings;
    WorkArea third(3, thirdSettings);
    ASSERT_TRUE(third.use(table));
    third.go(1);
    third.replace("TNUM", 11.0);
    third.go(2);
    third.markDeleted();
    third.close();
    area.replace("TITLE", "Uno");
    area.go(1);
    second.replace("TITLE", "Dos");
    second.go(2);
    second.close();
    area.go(1);
    EXPECT_EQ(area.num("TNUM"), 11);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Uno");
    area.go(2);
    EXPECT_TRUE(area.deleted());
    EXPECT_EQ(trimmed(area.str("TITLE")), "Dos");
}

// A shared user that changed a record in place writes the header when it is
// done; records another user appended meanwhile stay counted and whole.
TEST_F(Locks, AChangeInPlaceKeepsWhatAnotherUserAppendedMeanwhile) {
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(area.use(table));
    ASSERT_TRUE(second.use(table));
    area.go(1);
    ASSERT_TRUE(area.lockRecord());
    ASSERT_TRUE(area.replace("TITLE", "Changed"));
    area.go(2);
    ASSERT_TRUE(second.appendBlank());
    second.replace("TITLE", "Three");
    second.close();
    area.close();
    ASSERT_TRUE(area.use(table));
    ASSERT_EQ(area.reccount(), 3u);
    EXPECT_EQ(trimmed(area.str("TITLE")), "Changed");
    area.go(3);
    EXPECT_FALSE(area.deleted());
    EXPECT_EQ(trimmed(area.str("TITLE")), "Three");
    area.close();
    const std::string bytes = fileBytes(table);
    EXPECT_EQ(bytes.size(), 32u + 3 * 32 + 1 + 3 * 41 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

// A whole-file rewrite or a new index counts the records another user
// appended since this one last looked: none is dropped, and the index holds
// them all.
TEST_F(Locks, WholeFileWorkKeepsWhatAnotherUserAppendedMeanwhile) {
    const std::vector<std::pair<const char*, std::function<bool(WorkArea&)>>> rewrites = {
        {"pack", [](WorkArea& a) { return a.pack(); }},
        {"sort", [](WorkArea& a) { return a.sortInPlace({"TNUM"}); }},
        {"reindex", [](WorkArea& a) { return a.reindex(); }},
        {"index", [this](WorkArea& a) { return a.indexOn("TNUM", dir.file("BYNUM")); }},
    };
    uint32_t records = 2;
    for (const auto& [name, rewrite] : rewrites) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(area.use(table));
        ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
        area.go(1);
        {
            TableSettings otherSettings;
            WorkArea second(2, otherSettings);
            ASSERT_TRUE(second.use(table));
            ASSERT_TRUE(second.appendBlank());
            second.replace("TNUM", static_cast<double>(++records));
        }
        ASSERT_TRUE(rewrite(area));
        EXPECT_EQ(area.reccount(), records);
        EXPECT_EQ(walkForward(area).size(), records);
        area.close();
        EXPECT_TRUE(indexAgrees(table, dir.file("BYNUM.NTX")));
    }
}

// Each work area keeps index pages in memory; what the other wrote must be seen
// before an index is changed or walked, and a change must reach the file
// before its lock is let go, or the other's entries vanish and pages are
// written twice over.
TEST_F(Locks, TwoSharedUsersKeepTheirIndexWhole) {
    const std::string index = dir.file("TITLES.NTX");
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    area.close();
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(area.use(table) && area.setIndex({index}));
    ASSERT_TRUE(second.use(table) && second.setIndex({index}));
    area.go(1);  // stands on "One" while the other appends
    const std::vector<std::string> titles = {"Alpha", "Kilo", "Bravo", "Zulu", "Echo", "Mike"};
    for (size_t i = 0; i < titles.size(); ++i) {
        WorkArea& user = i % 2 ? area : second;
        ASSERT_TRUE(user.appendBlank()) << titles[i];
        user.replace("TITLE", titles[i]);
        user.skip(0);  // the append lock is let go
    }
    area.go(1);
    ASSERT_TRUE(area.lockRecord());
    second.goTop();
    ASSERT_TRUE(second.appendBlank());
    second.replace("TITLE", "Quebec");
    second.skip(0);
    area.replace("TITLE", "Yankee");  // with pages cached before "Quebec" came
    area.unlock();
    std::vector<std::string> seen;
    for (second.goTop(); !second.eof(); second.skip(1)) seen.push_back(trimmed(second.str("TITLE")));
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "Bravo", "Echo", "Kilo", "Mike", "Quebec", "Two", "Yankee",
                                              "Zulu"}));
    area.close();
    second.close();
    std::string why;
    EXPECT_TRUE(verifyIndexFile(index, &why)) << why;
}

// A user adding a record holds the append lock while the card is open; a key
// another user changes meanwhile is in the index when both are done.
TEST_F(Locks, AKeyChangedWhileAnotherUserAddsStaysInTheIndex) {
    const std::string index = dir.file("TITLES.NTX");
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    area.close();
    TableSettings otherSettings;
    WorkArea second(2, otherSettings);
    ASSERT_TRUE(area.use(table) && area.setIndex({index}));
    ASSERT_TRUE(second.use(table) && second.setIndex({index}));
    ASSERT_TRUE(second.appendBlank());
    second.replace("TITLE", "Zulu");
    area.go(1);
    ASSERT_TRUE(area.lockRecord());
    ASSERT_TRUE(area.replace("TITLE", "Alpha"));
    area.unlock();
    second.skip(0);  // the new record is stored and the append lock let go
    EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(area.seek("Alpha"));
    EXPECT_EQ(area.recno(), 1u);
    area.close();
    second.close();
    EXPECT_TRUE(indexAgrees(table, index));
}

}  // namespace
}  // namespace mq::test

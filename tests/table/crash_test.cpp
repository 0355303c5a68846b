// A crash at any write of a whole-file rewrite (pack, sort into a new table,
// sort in place, index rebuild) leaves the old files or the new ones whole: every write is
// made to fail in turn, and then the files are opened again and checked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <system_error>

#include "services/base/fatal_signal.h"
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

// FILMS.dat with its title and tape-number indexes, open in area.
void makeIndexedFilms(const TempDir& dir, WorkArea& area) {
    makeFilmTable(dir.file("FILMS.dat"), films());
    ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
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
        {"erase then pack",
         [](WorkArea& a, const TempDir&) {
             for (uint32_t r : {5u, 6u}) {
                 a.go(r);
                 a.markDeleted();
             }
             a.pack();
         },
         [](const TempDir& d, const std::vector<Live>& live) {
             // Records 5 and 6 ("Film 995", "Film 994"): either erasure may
             // have reached the old table before the crash, or both the new one.
             const std::vector<Live> now = liveRecords(d.file("FILMS.dat"));
             std::vector<Live> lost;
             std::set_difference(live.begin(), live.end(), now.begin(), now.end(), std::back_inserter(lost),
                                 [](const Live& x, const Live& y) { return x.title > y.title; });
             for (const Live& l : lost) EXPECT_TRUE(l.title == "Film 995" || l.title == "Film 994") << l.title;
             EXPECT_EQ(now.size() + lost.size(), live.size());
             indexesAgree(d, live);
         }},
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
            std::vector<Live> live;
            {
                TableSettings settings;
                WorkArea area(1, settings);
                ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, area));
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

namespace mq::test {
namespace {

// The everyday changes: each one stored whole or not at all, whatever write
// (or flush) the crash comes at, once the table is opened again.
struct EverydayCase {
    const char* name;
    std::function<void(WorkArea&)> op;
};

std::vector<Live> afterOpening(const TempDir& dir) {
    TableSettings settings;
    WorkArea area(1, settings);
    EXPECT_TRUE(area.use(dir.file("FILMS.dat")));
    EXPECT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
    area.close();
    EXPECT_FALSE(fileExists(dir.file("FILMS.dat.dirty")));
    return liveRecords(dir.file("FILMS.dat"));
}

TEST(CrashSafety, AnEverydayChangeIsStoredWholeOrNotAtAll) {
    const std::vector<EverydayCase> cases = {
        {"add",
         [](WorkArea& a) {
             a.appendBlank();
             a.replace("TNUM", 500.0);
             a.replace("TITLE", "A New Film");
             a.close();
         }},
        {"change",
         [](WorkArea& a) {
             a.go(7);
             a.replace("TITLE", "Changed Title");
             a.replace("TNUM", 9.0);
             a.close();
         }},
        {"erase",
         [](WorkArea& a) {
             a.go(5);
             a.markDeleted();
             a.close();
         }},
        {"three adds",
         [](WorkArea& a) {
             for (int i = 0; i < 3; ++i) {
                 a.appendBlank();
                 a.replace("TNUM", 600.0 + i);
                 a.replace("TITLE", "Added " + std::to_string(i));
                 a.flush();
             }
             a.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prepared = [](const TempDir& dir, WorkArea& area) {
            ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, area));
            ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
            area.setOrder(1);
        };
        std::vector<Live> before, after;
        {
            TempDir dir;
            {
                TableSettings settings;
                WorkArea area(1, settings);
                prepared(dir, area);
                before = liveRecords(dir.file("FILMS.dat"));
                c.op(area);
            }
            after = liveRecords(dir.file("FILMS.dat"));
            ASSERT_NE(before, after);
        }
        long failAt = 1;
        for (bool crashed = true; crashed; ++failAt) {
            SCOPED_TRACE("write " + std::to_string(failAt));
            TempDir dir;
            {
                TableSettings settings;
                WorkArea area(1, settings);
                prepared(dir, area);
                io::setFaultHook([failAt](long n) { return n >= failAt; });
                try {
                    c.op(area);
                    crashed = false;
                } catch (const io::InjectedFault&) {
                }
            }
            io::setFaultHook(nullptr);
            const std::vector<Live> found = afterOpening(dir);
            if (std::string(c.name) == "three adds") {
                // Each add is one change: the first k of them are there.
                EXPECT_TRUE(std::equal(before.begin(), before.end(), found.begin()));
                EXPECT_TRUE(found.size() <= after.size() &&
                            std::equal(found.begin(), found.end(), after.begin()));
            } else {
                EXPECT_TRUE(found == before || found == after);
            }
            indexesAgree(dir, found);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(failAt, 4);
    }
}

// An index opened after the session's first change is listed in the session
// mark too: a crash between a title's change and its index pages reaching
// the file still finds that index built again at the next open.
TEST(CrashSafety, AnIndexOpenedMidSessionIsRebuiltAfterACrash) {
    long failAt = 1;
    for (bool crashed = true; crashed; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt));
        TempDir dir;
        {
            TableSettings settings;
            WorkArea area(1, settings);
            ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, area));
            area.go(7);
            io::setFaultHook([failAt](long n) { return n >= failAt; });
            try {
                area.replace("TNUM", 9.0);
                area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")});
                area.go(8);
                area.replace("TITLE", "A Changed Title");
                area.close();
                crashed = false;
            } catch (const io::InjectedFault&) {
            }
        }
        io::setFaultHook(nullptr);
        const std::vector<Live> found = afterOpening(dir);
        indexesAgree(dir, found);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failAt, 4);
}

// Two work areas change the one table through different indexes; the one
// that opens a further index mid-session writes the mark again. The other
// area's index stays listed: a crash at any write finds every index built
// again, or in step, at the next open.
TEST(CrashSafety, TwoAreasWithDifferentIndexesKeepEachOthersInTheMark) {
    long failAt = 1;
    for (bool crashed = true; crashed; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt));
        TempDir dir;
        {
            TableSettings settings, otherSettings;
            WorkArea byNumber(1, settings), byTitle(2, otherSettings);
            ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, byNumber));
            ASSERT_TRUE(byNumber.indexOn("START", dir.file("BYSTART")));
            ASSERT_TRUE(byNumber.setIndex({dir.file("BYNUM")}));
            ASSERT_TRUE(byTitle.use(dir.file("FILMS.dat")));
            ASSERT_TRUE(byTitle.setIndex({dir.file("BYTITLE")}));
            io::setFaultHook([failAt](long n) { return n >= failAt; });
            try {
                byNumber.go(7);
                byNumber.replace("TNUM", 9.0);
                byTitle.go(8);
                byTitle.replace("TITLE", "A Changed Title");
                byNumber.setIndex({dir.file("BYNUM"), dir.file("BYSTART")});
                byNumber.go(9);
                byNumber.replace("START", 5.0);
                byTitle.go(10);
                byTitle.replace("TITLE", "Another Changed Title");
                byTitle.close();
                byNumber.close();
                crashed = false;
            } catch (const io::InjectedFault&) {
            }
        }
        io::setFaultHook(nullptr);
        const std::vector<Live> found = afterOpening(dir);
        indexesAgree(dir, found);
        EXPECT_TRUE(indexAgrees(dir.file("FILMS.dat"), dir.file("BYSTART.NTX")));
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failAt, 4);
}

// A session mark whose write fails (its text, cut to length, flushed) is
// still this session's: another work area opening the table meanwhile does
// not take it for one a crash left and build the indexes anew under the
// change, which goes on when Retry is answered.
TEST(CrashSafety, AMarkThatCouldNotBeWrittenIsNotTakenForAStaleOne) {
    for (long failAt : {1, 2, 3}) {
        SCOPED_TRACE("write " + std::to_string(failAt));
        TempDir dir;
        {
            TableSettings settings;
            WorkArea area(1, settings);
            ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, area));
            ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
            area.go(7);
            int asked = 0;
            const FailureHandlerScope retry([&](const Failure&) {
                ++asked;
                TableSettings otherSettings;
                WorkArea other(2, otherSettings);
                EXPECT_TRUE(other.use(dir.file("FILMS.dat")));
                EXPECT_TRUE(other.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
                return true;
            });
            io::setFaultHook([failAt](long n) {
                if (n == failAt) throw std::system_error(ENOSPC, std::generic_category(), "write");
                return false;
            });
            EXPECT_TRUE(area.replace("TITLE", "A Changed Title"));
            io::setFaultHook(nullptr);
            EXPECT_EQ(asked, 1);
            area.close();
        }
        const std::vector<Live> found = afterOpening(dir);
        EXPECT_EQ(std::count(found.begin(), found.end(), Live{(7 * 37) % 101, "A Changed Title"}), 1);
        indexesAgree(dir, found);
    }
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(CrashSafety, OpeningATableRemovesTemporaryFilesOfGoneProcessesOnly) {
    TempDir dir;
    makeFilmTable(dir.file("FILMS.dat"), films());
    const pid_t goneId = goneProcess();
    const std::string gone = std::to_string(goneId), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {"FILMS.dat.new" + gone + "-0", "BYNUM.NTX.new" + gone + "-12"};
    // Numbers too large for a process id name none, even one that would wrap
    // round to the gone process's.
    const std::string wrapsToGone = std::to_string(static_cast<long long>(goneId) + 4294967296LL);
    const std::vector<std::string> kept = {"FILMS.dat.new" + alive + "-0", "NOTES.new" + gone, "FILMS.newer",
                                           "FILMS.dat.new99999999999999999999-0", "FILMS.dat.new" + wrapsToGone + "-1"};
    for (const auto& name : stale) writeBytes(dir.file(name), "left by a kill");
    for (const auto& name : kept) writeBytes(dir.file(name), "not ours to remove");
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
    for (const auto& name : stale) EXPECT_FALSE(fileExists(dir.file(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fileExists(dir.file(name))) << name;
}


std::vector<std::string> memoTexts(const std::string& path) {
    TableSettings settings;
    WorkArea area(1, settings);
    std::vector<std::string> out;
    if (!area.use(path)) return out;
    for (area.goTop(); !area.eof(); area.skip()) out.push_back(area.str("NOTE"));
    return out;
}

// The copy a killed run left, opened: whole with every memo text, or absent.
void openedWhole(const TempDir& dir, const std::vector<std::string>& texts) {
    if (!fileExists(dir.file("COPY.DBF"))) return;
    EXPECT_EQ(memoTexts(dir.file("COPY.DBF")), texts);  // opening it finishes the copy
    std::string why;
    EXPECT_TRUE(verifyTableFile(dir.file("COPY.DBF"), &why)) << why;
}

// A copy of a table with memos killed at each write in turn (a kill, or a
// fatal signal whose handler clears the process's temporaries first), then
// check() given the directory and the memo texts the copy must hold.
void aKilledCopy(bool signalled, const std::function<void(const TempDir&, const std::vector<std::string>&)>& check) {
    std::vector<std::string> texts;
    for (int i = 1; i <= 40; ++i) texts.push_back("Notes on film " + std::to_string(i) + std::string(i * 13, '.'));
    bool killed = true;
    for (long failAt = 1; killed; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt));
        TempDir dir;
        makeFilmTable(dir.file("OTHER.DBF"), films());
        ASSERT_TRUE(createTable(dir.file("NOTES.DBF"), {{"TNUM", 'N', 4, 0}, {"NOTE", 'M', 10, 0}}));
        {
            TableSettings settings;
            WorkArea area(1, settings);
            ASSERT_TRUE(area.use(dir.file("NOTES.DBF")));
            for (size_t i = 0; i < texts.size(); ++i) {
                ASSERT_TRUE(area.appendBlank());
                ASSERT_TRUE(area.replace("TNUM", static_cast<int>(i)));
                ASSERT_TRUE(area.replace("NOTE", texts[i]));
            }
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            io::setFaultHook([failAt, signalled](long n) {
                if (n < failAt) return false;
                if (signalled) runFatalSignalCleanups();
                ::_exit(3);  // killed right before this write
            });
            TableSettings settings;
            WorkArea area(1, settings);
            ::_exit(area.use(dir.file("NOTES.DBF")) && area.copyTo(dir.file("COPY.DBF")) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1);
        killed = WEXITSTATUS(status) == 3;
        check(dir, texts);
        if (::testing::Test::HasFailure()) return;
    }
}

// Opening another table of the directory clears what killed runs left behind.
TEST(CrashSafety, AKilledCopyIsFinishedAfterAnotherTableOfItsDirectoryIsOpened) {
    aKilledCopy(false, [](const TempDir& dir, const std::vector<std::string>& texts) {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(dir.file("OTHER.DBF")));
        openedWhole(dir, texts);
    });
}

TEST(CrashSafety, ACopyStoppedByAFatalSignalIsFinishedWhenOpened) { aKilledCopy(true, openedWhole); }

// The verification of a table judges it as an open would find it: a copy
// killed between its renames is finished first, not judged half made.
TEST(CrashSafety, AKilledCopyIsFinishedBeforeItIsVerified) {
    aKilledCopy(false, [](const TempDir& dir, const std::vector<std::string>& texts) {
        std::string why;
        if (verifyTableFile(dir.file("COPY.DBF"), &why))
            EXPECT_EQ(memoTexts(dir.file("COPY.DBF")), texts);
        else
            EXPECT_FALSE(fileExists(dir.file("COPY.DBF"))) << why;
    });
}

// One write, flush or rename of a rewrite in place fails and the session goes
// on: what is added afterwards is in the table when it is opened again.
TEST(CrashSafety, AChangeAfterAFailedRewriteIsKept) {
    const std::vector<std::pair<const char*, std::function<bool(WorkArea&)>>> rewrites = {
        {"pack", [](WorkArea& a) { return a.pack(); }},
        {"sort in place", [](WorkArea& a) { return a.sortInPlace({"TNUM", "TITLE"}); }},
    };
    for (const auto& [name, rewrite] : rewrites) {
        SCOPED_TRACE(name);
        bool failed = true;
        for (long failAt = 1; failed; ++failAt) {
            SCOPED_TRACE("write " + std::to_string(failAt));
            TempDir dir;
            std::vector<Live> live;
            {
                TableSettings settings;
                WorkArea area(1, settings);
                ASSERT_NO_FATAL_FAILURE(makeIndexedFilms(dir, area));
                area.close();
                live = liveRecords(dir.file("FILMS.dat"));
                ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
                ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
                io::setFaultHook([failAt](long n) { return n == failAt; });  // this one alone fails
                try {
                    failed = !rewrite(area);
                } catch (const io::InjectedFault&) {
                    failed = true;
                }
                io::setFaultHook(nullptr);
                // The failure leaves the table open: the old files, or the new
                // ones once their replacement counted as done.
                ASSERT_TRUE(area.used());
                ASSERT_TRUE(area.appendBlank());
                ASSERT_TRUE(area.replace("TNUM", 77));
                ASSERT_TRUE(area.replace("TITLE", "Added after"));
            }
            live.push_back({77, "Added after"});
            std::vector<Live> now = liveRecords(dir.file("FILMS.dat"));
            std::sort(live.begin(), live.end());
            std::sort(now.begin(), now.end());
            EXPECT_EQ(now, live);
            indexesAgree(dir, live);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace mq::test

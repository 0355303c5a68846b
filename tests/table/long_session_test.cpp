// A long session: a table open that fails part way, given up or tried again,
// and the whole-file rewrites, each repeated many times, leave no descriptor,
// memory map, lock or file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "services/table/file_io.h"
#include "support/held_resources.h"
#include "support/small_disk.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

constexpr int kTimes = 40;

struct FailingOpen {
    const char* name;
    std::function<void(const TempDir&)> make;  // prepares FILMS.DBF (and whatever else) in the directory
    std::function<bool(WorkArea&, const TempDir&)> open;
};

void filmsWithMemo(const TempDir& d) {
    ASSERT_TRUE(createTable(d.file("FILMS.DBF"), {{"TITLE", 'C', 30, 0}, {"NOTE", 'M', 10, 0}}));
}

bool useFilms(WorkArea& area, const TempDir& d) { return area.use(d.file("FILMS.DBF")); }

TEST(LongSession, AnOpenThatFailsPartWayLeavesNothingOpenGivenUpOrRetried) {
    const std::vector<FailingOpen> cases = {
        {"memo file missing",
         [](const TempDir& d) {
             filmsWithMemo(d);
             eraseFile(d.file("FILMS.DBT"));
         },
         useFilms},
        {"memo file damaged",
         [](const TempDir& d) {
             filmsWithMemo(d);
             writeBytes(d.file("FILMS.DBT"), "");
         },
         useFilms},
        {"table damaged",
         [](const TempDir& d) {
             makeFilmTable(d.file("FILMS.DBF"), {{1, "One"}});
             std::string bytes = fileBytes(d.file("FILMS.DBF"));
             bytes[10] = 0x7F;  // record length not the fields' sum
             writeBytes(d.file("FILMS.DBF"), bytes);
         },
         useFilms},
        {"index damaged",
         [](const TempDir& d) {
             makeFilmTable(d.file("FILMS.DBF"), {{1, "One"}, {2, "Two"}});
             writeBytes(d.file("I.NTX"), std::string(3000, '\x5A'));
         },
         [](WorkArea& area, const TempDir& d) {
             return area.use(d.file("FILMS.DBF")) && area.setIndex({d.file("I")});
         }},
    };
    for (const int retries : {0, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (retries ? ", retried" : ", given up"));
            TempDir dir;
            c.make(dir);
            TableSettings settings;
            WorkArea area(1, settings);
            auto attempt = [&] {
                FailureLog log(retries);
                EXPECT_FALSE(c.open(area, dir));
                EXPECT_EQ(log.seen.size(), static_cast<size_t>(retries + 1));
                area.close();
            };
            attempt();
            const HeldResources before = heldResources(dir.path());
            for (int i = 0; i < kTimes; ++i) attempt();
            EXPECT_TRUE(nothingLeftBehind(before, heldResources(dir.path())));
        }
    }
}

// Another area stands for the other program: its exclusive use holds the
// table's open lock against every other open of the file.
TEST(LongSession, ATableInUseElsewhereRefusedManyTimesIsFreeWhenLetGo) {
    TempDir dir;
    makeFilmTable(dir.file("FILMS.DBF"), {{1, "One"}});
    TableSettings otherSettings, settings;
    WorkArea other(1, otherSettings), area(2, settings);
    ASSERT_TRUE(other.use(dir.file("FILMS.DBF"), OpenMode::Exclusive));
    const HeldResources before = heldResources(dir.path());
    for (int i = 0; i < kTimes; ++i) {
        FailureLog log(2);
        EXPECT_FALSE(area.use(dir.file("FILMS.DBF")));
        EXPECT_EQ(log.seen.size(), 3u);
        EXPECT_TRUE(settings.inUse);
    }
    EXPECT_TRUE(nothingLeftBehind(before, heldResources(dir.path())));
    other.close();
    FailureLog log;
    EXPECT_TRUE(area.use(dir.file("FILMS.DBF"), OpenMode::Exclusive));  // no lock of the refused opens is left
    EXPECT_TRUE(log.seen.empty());
}

// Pack, sort in place, reindex and a new index, over and over on one open
// table with its memo file and indexes: each rewrite's old files and
// temporary files go.
TEST(LongSession, RepeatedRewritesLeaveNoOldFileOpenOrOnTheDisk) {
    TempDir dir;
    const std::string table = dir.file("FILMS.DBF");
    ASSERT_TRUE(createTable(table, {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"NOTE", 'M', 10, 0}}));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
    FailureLog log;
    int tape = 0;
    auto round = [&] {
        for (int n = 0; n < 3; ++n) {
            ASSERT_TRUE(area.appendBlank());
            ++tape;
            ASSERT_TRUE(area.replace("TNUM", 1000 - tape));
            ASSERT_TRUE(area.replace("TITLE", "Video " + std::to_string(tape)));
            ASSERT_TRUE(area.replace("NOTE", "note " + std::to_string(tape)));
        }
        area.markDeleted();
        ASSERT_TRUE(area.pack());
        ASSERT_TRUE(area.sortInPlace({"TITLE"}));
        ASSERT_TRUE(area.reindex());
        ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
        ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
    };
    round();
    const HeldResources before = heldResources(dir.path());
    for (int i = 0; i < kTimes; ++i) round();
    EXPECT_TRUE(nothingLeftBehind(before, heldResources(dir.path())));
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(area.reccount(), static_cast<uint32_t>(2 * (kTimes + 1)));
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

namespace fs = std::filesystem;

// A crash left the table's change mark; the next open rebuilds the listed
// index, and the drive is full. The open fails, and it leaves the table
// closed (not used here, its lock let go for others, nothing open) and the
// mark in place, so that the open that finds room makes the repair.
TEST(LongSession, AnOpenWhoseRepairFailsLeavesTheTableClosed) {
    TempDir dir;
    const fs::path drive = dir.path() / "D";
    fs::create_directory(drive);
    SmallDisk disk(drive, 512);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (the test needs root)";
    const std::string table = (drive / "FILMS.DBF").string(), index = (drive / "BYTITLE").string();
    std::vector<Film> films;
    for (int n = 1; n <= 200; ++n) films.push_back({n, "Film number " + std::to_string(n)});
    // The crash: from some write on, none reaches the disk; the first one
    // that leaves the change mark behind.
    for (long failAt = 1; failAt < 100 && !fileExists(table + ".dirty"); ++failAt) {
        makeFilmTable(table, films);
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(table));
        ASSERT_TRUE(area.indexOn("TITLE", index));
        area.go(1);
        io::setFaultHook([failAt](long n) { return n >= failAt; });
        try {
            area.replace("TITLE", "Changed");
            area.close();
        } catch (const io::InjectedFault&) {
        }
        io::setFaultHook(nullptr);
    }
    ASSERT_TRUE(fileExists(table + ".dirty"));
    disk.fill();
    TableSettings settings;
    WorkArea area(1, settings);
    const HeldResources before = heldResources(dir.path());
    for (int i = 0; i < 5; ++i) {
        FailureLog log;
        EXPECT_FALSE(area.use(table));
        ASSERT_EQ(log.infos(), std::vector<std::string>{"disk full"});
        EXPECT_FALSE(area.used());
        EXPECT_TRUE(nothingLeftBehind(before, heldResources(dir.path())));
        EXPECT_TRUE(fileExists(table + ".dirty")) << "the repair was forgotten";
    }
    // With room, another's exclusive open finds the table free and makes the repair.
    disk.free();
    TableSettings otherSettings;
    WorkArea other(2, otherSettings);
    FailureLog log;
    EXPECT_TRUE(other.use(table, OpenMode::Exclusive)) << "the failed opens kept the table in use";
    other.close();
    EXPECT_TRUE(log.seen.empty());
    EXPECT_FALSE(fileExists(table + ".dirty"));
    EXPECT_TRUE(indexAgrees(table, index + ".NTX"));
}

// The rewrites tried over and over on a drive with no room for the new
// files: each failure takes its temporary files and descriptors with it, and
// the table and its index stay as they were.
TEST(LongSession, RewritesThatFindNoRoomLeaveNothingBehind) {
    TempDir dir;
    const fs::path drive = dir.path() / "D";
    fs::create_directory(drive);
    SmallDisk disk(drive, 512);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (the test needs root)";
    const std::string table = (drive / "FILMS.DBF").string(), index = (drive / "BYTITLE").string();
    std::vector<Film> films;
    for (int n = 1; n <= 400; ++n) films.push_back({n, "Film number " + std::to_string(401 - n), n % 3 == 0});
    makeFilmTable(table, films);
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(table, OpenMode::Exclusive));
    ASSERT_TRUE(area.indexOn("TITLE", index));
    disk.fill();
    const std::string tableBytes = fileBytes(table), indexBytes = fileBytes(index + ".NTX");
    const std::vector<std::pair<const char*, std::function<bool()>>> rewrites = {
        {"pack", [&] { return area.pack(); }},
        {"sort in place", [&] { return area.sortInPlace({"TITLE"}); }},
        {"reindex", [&] { return area.reindex(); }},
        {"new index", [&] { return area.indexOn("TNUM", (drive / "BYNUM").string()); }},
    };
    for (const auto& [name, rewrite] : rewrites) {
        SCOPED_TRACE(name);
        const HeldResources before = heldResources(dir.path());
        for (int i = 0; i < 10; ++i) {
            FailureLog log;
            EXPECT_FALSE(rewrite());
            EXPECT_EQ(log.infos(), std::vector<std::string>{"disk full"});
        }
        EXPECT_TRUE(nothingLeftBehind(before, heldResources(dir.path())));
    }
    area.close();
    EXPECT_EQ(fileBytes(table), tableBytes);
    EXPECT_EQ(fileBytes(index + ".NTX"), indexBytes);
}

}  // namespace
}  // namespace mq::test

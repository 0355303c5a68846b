// Upgrade To 7.50: the records of an older catalogue, written by a peer
// (python3-dbf) with other widths, an extra field and missing ones, appended
// with the fields matched by name, the folder typed the DOS or the Linux way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/colour_setup.h"
#include "services/table/locks.h"
#include "support/child_process.h"
#include "shell/main_menu.h"
#include "utility/utility_fixture.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

class Upgrade : public UtilityTest {
public:
    void SetUp() override {
        UtilityTest::SetUp();
        if (!pythonModuleInstalled("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
        fs::create_directories(p.home() / "OLDVIDS");
        const ChildRun made = runChild({"/usr/bin/python3", MQ_SOURCE_DIR "/tests/utility/scripts/older_write.py",
                                        (p.home() / "OLDVIDS" / "old.dat").string()},
                                       p.home());
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // A short Linux path to the folder: the input holds 40 characters.
        shortcut = "/tmp/mq-old-" + std::to_string(::getpid());
        fs::remove(shortcut);
        fs::create_directory_symlink(p.home() / "OLDVIDS", shortcut);
        addVideos({{1, "Alien"}});
    }
    void TearDown() override {
        std::error_code ec;
        if (!shortcut.empty()) fs::remove(shortcut, ec);
        UtilityTest::TearDown();
    }
    void typeLocation(const std::string& folder, const std::string& name) {
        term().type("u");
        field(folder);
        term().snapshot("inputs");
        field(name);
    }
    std::string shortcut;
};

struct FolderCase {
    const char* name;
    std::string folder;  // "~" stands for the short Linux path
    const char* file;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class UpgradeFolder : public Upgrade, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UpgradeFolder, AppendsEveryOlderRecordFieldsMatchedByName) {
    std::string folder = GetParam().folder;
    if (folder[0] == '~') folder = shortcut + folder.substr(1);
    typeLocation(folder, GetParam().file);
    runUtilities();
    const ScreenText expected[] = {
        {"inputs", 11, 8, "Location Of Data Files:"},
        {"inputs", 12, 28, "Data File Name:"},
        {"inputs", 11, 32, folder},
    };
    EXPECT_SHOWN(*this, expected);
    // The title cut to 30 characters, the start read from text, the deleted
    // record still marked; the count is the records not marked deleted.
    EXPECT_EQ(peerRecords(), (std::vector<std::string>{"live|1|Alien|0|", "live|12|The Longest Title Of All The O|42|Garbo",
                                                       "deleted|13|Gone|7|Nobody", "live|14|Metropolis|0|Helm"}));
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {12, "The Longest Title Of All The O"},
                                                        {14, "Metropolis"}}));
    EXPECT_EQ(titleCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Folders, UpgradeFolder,
                         ::testing::Values(FolderCase{"DosWithoutFinalBackslash", "C:\\OLDVIDS", "OLD"},
                                           FolderCase{"DosWithFinalBackslash", "C:\\OLDVIDS\\", "OLD"},
                                           FolderCase{"DosWithSlashes", "C:/OLDVIDS/", "old"},
                                           FolderCase{"LinuxWithoutFinalSlash", "~", "Old"},
                                           FolderCase{"LinuxWithFinalSlash", "~/", "OLD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Upgrade, ABlankFolderDoesNothingEvenWithAFileName) {
    term().type("u");
    term().press(key::Enter);
    field("OLD");
    runUtilities();
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}}));
    EXPECT_EQ(titleCount(), 1);
}

// Esc leaves the question as it leaves every other one: with the folder
// typed and Esc in the file name, nothing is read and no file is looked for.
TEST_F(Upgrade, EscInTheFileNameGivesUp) {
    term().type("u");
    field(shortcut);
    term().type("old");
    term().press(key::Esc);
    term().snapshot("back");
    runUtilities();
    EXPECT_TRUE(showsAt("back", 5, 13, "}Utilities{"));
    EXPECT_FALSE(showsAt("back", 0, 0, "Can't Find Drive/File"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}}));
    EXPECT_EQ(titleCount(), 1);
}

// A folder named with a letter beyond ASCII: typed in code page 437 as the
// screen shows it, it names the folder of that name on the disk, whose name
// is UTF-8 as every other name there.
TEST_F(Upgrade, FindsAFolderNamedWithAnAccentedLetter) {
    fs::rename(p.home() / "OLDVIDS", p.home() / "VID\xC3\x89OS");  // VIDÉOS
    typeLocation("C:\\VID\x90OS", "OLD");
    runUtilities();
    EXPECT_EQ(inIndexOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {12, "The Longest Title Of All The O"},
                                                        {14, "Metropolis"}}));
}

// The data files in use named as the older ones (the folder they are in, a
// name in another letter case): every video would come in a second time.
// The user is told so, and nothing comes in.
using UpgradeFromTheCatalogue = UtilityTest;

TEST_F(UpgradeFromTheCatalogue, IsRefusedAndBringsNothingIn) {
    addVideos({{1, "Alien"}, {2, "Brazil"}});
    term().type("u");
    field("C:\\");
    field("video");
    term().snapshot("refused");
    term().type(" ");
    runUtilities();
    EXPECT_TRUE(showsAt("refused", 11, 16, "Those Are The Data Files In Use, Not Older Ones!"));
    EXPECT_TRUE(showsAt("refused", 12, 28, "{Nothing Was Brought In}"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}, {2, "Brazil"}}));
    EXPECT_EQ(titleCount(), 2);
}

// Another xBase program is adding a video (it holds the append lock), or
// holds the whole file (to pack or rewrite it): the upgrade waits a while
// and then says so, brings nothing in, and the run goes on (where it ended
// with "LOCK REQUIRED", or wrote its records into the file held).
struct HeldRange {
    const char* name;
    uint64_t start, length;
};
class UpgradeWhileAnotherProgramHolds : public Upgrade, public ::testing::WithParamInterface<HeldRange> {};

TEST_P(UpgradeWhileAnotherProgramHolds, SaysSoAndBringsNothingIn) {
    const int other = ::open(tableFile().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(locks::take(other, locks::Write, GetParam().start, GetParam().length));
    typeLocation(shortcut, "OLD");
    term().snapshot("busy");
    term().type(" ");
    runUtilities();
    ::close(other);
    EXPECT_TRUE(showsAt("busy", 11, 18, "Another Program Is Adding To The Catalogue!"));
    EXPECT_TRUE(showsAt("busy", 12, 28, "{Try Again In A Moment}"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}}));
    EXPECT_EQ(titleCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, UpgradeWhileAnotherProgramHolds,
                         ::testing::Values(HeldRange{"AppendLock", locks::kHeaderByte, 1},
                                           HeldRange{"WholeFile", locks::kFileStart, locks::kFileLength}),
                         [](const auto& info) { return std::string(info.param.name); });

// An older table that cannot be opened goes to the open-failure handling,
// and nothing comes in: one that is not there, and a named pipe in its place
// (whose open would wait for a writer).
struct Unopenable {
    const char* name;
    const char* folder;
    const char* file;
    bool pipe;  // made in OLDVIDS under the file's name
};
void PrintTo(const Unopenable& c, std::ostream* os) { *os << c.name; }

class UpgradeUnopenable : public Upgrade, public ::testing::WithParamInterface<Unopenable> {};

TEST_P(UpgradeUnopenable, GoesToTheOpenErrorHandling) {
    const Unopenable& c = GetParam();
    if (c.pipe) {
        ASSERT_EQ(::mkfifo((p.home() / "OLDVIDS" / (std::string(c.file) + ".DAT")).c_str(), 0600), 0);
    }
    typeLocation(c.folder, c.file);
    term().snapshot("failed");
    term().type("A");  // Abort
    EXPECT_EQ(run([](State& s) {
                  keyboard("u");
                  mainMenu(s);
              }).exitCode,
              1);
    std::string path = std::string(c.folder) + "/" + c.file + ".DAT";
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_TRUE(showsAt("failed", 0, 0, "Can't Find Drive/File(" + path + ")! {R}etry,{A}bort,{C}reate/Change?"));
    EXPECT_EQ(inRecordOrder(), (std::vector<StoredVideo>{{1, "Alien"}}));
}

INSTANTIATE_TEST_SUITE_P(Tables, UpgradeUnopenable,
                         ::testing::Values(Unopenable{"NotThere", "C:\\NOWHERE", "OLD", false},
                                           Unopenable{"APipe", "C:\\OLDVIDS", "PIPE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The catalogue on a small drive of its own that fills up while the older
// records come in: Retry after room is made must bring them in once.
class UpgradeOnAFullDrive : public Upgrade {
public:
    void SetUp() override {
        Upgrade::SetUp();
        if (IsSkipped()) return;
        st->db.closeAll();
        drive = p.mapDrive('D');
        disk = std::make_unique<SmallDisk>(drive, 256);
        if (!disk->mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (the test needs root)";
        st->DD = "D";
        createDataFiles(*st);
        ASSERT_TRUE(openCatalogue(*st));
        ASSERT_TRUE(st->main().appendBlank());
        st->main().replace("TNUM", 1);
        st->main().replace("TITLE", "Alien");
        setTitleCount(*st, 1);
    }
    void TearDown() override {
        if (st) st->db.closeAll();
        disk.reset();
        Upgrade::TearDown();
    }
    // Every block of the drive taken but one, which the first write of a
    // change (its mark) needs.
    void fill() {
        std::ofstream(drive / "SPARE", std::ios::binary) << std::string(4096, 'x');
        disk->fill();
        fs::remove(drive / "SPARE");
    }
    void upgradeUntilFullThenRetry();
    fs::path drive;
    std::unique_ptr<SmallDisk> disk;
};

// Twenty older videos: more than the last block of the table file holds, so
// the drive fills when they are written, after the change has begun. The
// user makes room and answers Retry.
void UpgradeOnAFullDrive::upgradeUntilFullThenRetry() {
    {
        Workspace db;
        const std::string older = (p.home() / "OLDVIDS" / "MANY.DAT").string();
        ASSERT_TRUE(createTable(older, videoFields()));
        WorkArea& area = db.select(1);
        ASSERT_TRUE(area.use(older));
        for (int n = 1; n <= 20; ++n) {
            ASSERT_TRUE(area.appendBlank());
            area.replace("TNUM", 100 + n);
            area.replace("TITLE", "Older " + std::to_string(n));
        }
    }
    term().type("u");
    field("C:\\OLDVIDS");
    term().act([this] { fill(); });
    field("MANY");
    term().snapshot("full");
    term().act([this] { disk->free(); });
    term().type("R");
    runUtilities();
}

TEST_F(UpgradeOnAFullDrive, RetryAfterMakingRoomAppendsTheOlderRecordsOnce) {
    upgradeUntilFullThenRetry();
    std::vector<StoredVideo> expected = {{1, "Alien"}};
    for (int n = 1; n <= 20; ++n) expected.push_back({100.0 + n, "Older " + std::to_string(n)});
    EXPECT_EQ(inRecordOrder(), expected);
    EXPECT_EQ(inIndexOrder(), expected);
    EXPECT_EQ(titleCount(), 21);
}

// The drive that filled is the catalogue's, not the older table's.
TEST_F(UpgradeOnAFullDrive, TheFullDriveNamedIsTheCatalogues) {
    upgradeUntilFullThenRetry();
    EXPECT_TRUE(showsAt("full", 0, 0, "Disk Full On Drive D! Free Some Space, {R}etry,{A}bort? (R/A)"));
}

}  // namespace
}  // namespace mq::test

// Room on the data drive: the free-space test of items 1 to 6 on drives A to
// D, and a drive that fills up in the middle of a rewrite, on small tmpfs
// drives (mounted by the test; skipped where it cannot mount).
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/colour_setup.h"
#include "app/catalogue_files.h"
#include "utility/utility_fixture.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

const char* const kCannotMount = "cannot mount a small tmpfs here (the test needs root)";

class SmallDrive : public UtilityTest {
public:
    // A drive of its own of that size, mounted for the test, becomes the data
    // drive. False where no tmpfs can be mounted.
    bool mountDrive(char letter, long kilobytes) {
        st->db.closeAll();
        dir = p.mapDrive(letter);
        disk = std::make_unique<SmallDisk>(dir, kilobytes);
        st->DD = std::string(1, letter);
        return disk->mounted();
    }
    // The catalogue made anew there with this many videos.
    void fillCatalogue(int videos) {
        createDataFiles(*st);
        ASSERT_TRUE(openCatalogue(*st));
        WorkArea& area = st->main();
        for (int n = 1; n <= videos; ++n) {
            ASSERT_TRUE(area.appendBlank());
            area.replace("TNUM", n);
            area.replace("TITLE", "Video " + std::to_string(n));
        }
        setTitleCount(*st, videos);
    }
    long long needed() {
        const WorkArea& area = st->main();
        return static_cast<long long>(area.recordSize()) * area.reccount() + area.headerSize() + 1;
    }
    std::vector<std::string> filesOnDrive() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
    std::unique_ptr<SmallDisk> disk;
};

struct ShortCase {
    const char* name;
    long kilobytes;
    int videos;
};
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

class NotEnoughSpace : public SmallDrive, public ::testing::WithParamInterface<ShortCase> {};

// Too little room on drive C for a copy of the table: the shortfall in bytes
// (whole, even past six digits), and the index is not touched.
TEST_P(NotEnoughSpace, OnDriveCSaysTheShortfallAndLeavesTheIndex) {
    if (!mountDrive('C', GetParam().kilobytes)) GTEST_SKIP() << kCannotMount;
    fillCatalogue(GetParam().videos);
    const long long shortfall = needed() - freeSpace(st->tablePath());
    ASSERT_GT(shortfall, 0);
    term().type("t");
    term().snapshot("short");
    term().type(" ");
    runUtilities();
    std::string number = std::to_string(shortfall);
    if (number.size() < 6) number.insert(0, 6 - number.size(), ' ');
    const std::string line = "(I Need " + number + " Bytes More Free To Do That)";
    const ScreenText expected[] = {
        {"short", 11, 23, "You Do Not Have Enough Disk Space!"},
        {"short", 12, (80 - static_cast<int>(line.size())) / 2, line},  // centred
        {"short", 24, 0, "Press any key to continue..."},
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_EQ(indexKey(), "TNUM");
}

INSTANTIATE_TEST_SUITE_P(Shortfalls, NotEnoughSpace,
                         ::testing::Values(ShortCase{"SixDigits", 256, 200}, ShortCase{"SevenDigits", 1060, 1600}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drive E is not tested: the order is built when the index fits.
TEST_F(SmallDrive, OnDriveEThereIsNoTest) {
    if (!mountDrive('E', 256)) GTEST_SKIP() << kCannotMount;
    fillCatalogue(200);
    ASSERT_LT(freeSpace(st->tablePath()), needed());
    runItem('t');
    EXPECT_EQ(indexKey(), "TITLE");
}

struct FullCase {
    const char* name;
    char drive, letter;
};
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class DiskFills : public SmallDrive, public ::testing::WithParamInterface<FullCase> {};

// The table fits but its rewrite does not: a clear message, the old files
// whole, no temporary file left behind.
TEST_P(DiskFills, InTheMiddleOfARewriteLeavesTheOldFilesWhole) {
    if (!mountDrive(GetParam().drive, 256)) GTEST_SKIP() << kCannotMount;
    fillCatalogue(200);
    const std::vector<StoredVideo> before = inRecordOrder();
    ASSERT_TRUE(openCatalogue(*st));
    term().type(std::string(1, GetParam().letter));
    term().snapshot("full");
    term().type(" ");
    runUtilities();
    const std::string said = "The Disk Is Full! " + std::string(1, GetParam().drive) + ":VIDEO.DAT Is Left As It Was.";
    EXPECT_TRUE(showsAt("full", 11, (80 - static_cast<int>(said.size())) / 2, said));
    EXPECT_TRUE(showsAt("full", 12, 21, "{Make Room On The Drive And Try Again}"));
    EXPECT_EQ(inRecordOrder(), before);
    EXPECT_EQ(inIndexOrder(), before);
    EXPECT_EQ(filesOnDrive(), (std::vector<std::string>{"VIDEO.NTX", "VIDEO.dat"}));
    EXPECT_EQ(titleCount(), 200);
}

// Ghosts marked before the pack that found no room stay marked: the title
// count follows the records that are still videos.
TEST_P(DiskFills, KeepsTheTitleCountWithTheVideosWhenGhostsWereMarked) {
    if (!mountDrive(GetParam().drive, 256)) GTEST_SKIP() << kCannotMount;
    fillCatalogue(200);
    ASSERT_TRUE(st->main().appendBlank());  // a ghost
    setTitleCount(*st, 201);
    term().type(std::string(1, GetParam().letter));
    term().snapshot("full");
    term().type(" ");
    runUtilities();
    EXPECT_TRUE(showsAt("full", 11, 16, "The Disk Is Full!"));
    double videos = 0;
    for (const StoredVideo& v : inRecordOrder()) videos += v.deleted ? 0 : 1;
    EXPECT_EQ(titleCount(), videos);
}

INSTANTIATE_TEST_SUITE_P(Items, DiskFills,
                         ::testing::Values(FullCase{"BuildForSpeedOnDriveE", 'E', 'b'},
                                           FullCase{"GhostBusterOnDriveC", 'C', 'g'}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test

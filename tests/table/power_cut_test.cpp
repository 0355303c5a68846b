// A power cut at any write, flush or rename of a whole-file rewrite or of an
// everyday change: unlike a crash of the program, it also loses every byte
// written to a file and not flushed since. The files are then opened again
// through the engine, which finishes or drops a rewrite, and must hold the
// old records or the new ones, whole, with their memo texts and indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>

#include "support/power_cut.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

struct Video {
    int tnum;
    std::string title, note;
    bool operator==(const Video&) const = default;
    bool operator<(const Video& o) const { return std::tie(tnum, title, note) < std::tie(o.tnum, o.title, o.note); }
    friend void PrintTo(const Video& v, std::ostream* os) { *os << v.tnum << " " << v.title << " (" << v.note.size() << ")"; }
};

std::vector<Video> videos() {
    std::vector<Video> out;
    for (int i = 1; i <= 40; ++i)
        out.push_back({(i * 37) % 101, "Film " + std::to_string(1000 - i),
                       "Notes on film " + std::to_string(i) + std::string(static_cast<size_t>(i % 9) * 70, '.')});
    return out;
}

// VIDEOS.DBF with a memo text for each video, every fifth one erased, and
// its title and tape-number indexes.
void makeVideos(const TempDir& dir) {
    ASSERT_TRUE(createTable(dir.file("VIDEOS.DBF"),
                            {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"NOTE", 'M', 10, 0}}));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(dir.file("VIDEOS.DBF"), OpenMode::Exclusive));
    int n = 0;
    for (const Video& v : videos()) {
        ASSERT_TRUE(area.appendBlank());
        ASSERT_TRUE(area.replace("TNUM", v.tnum));
        ASSERT_TRUE(area.replace("TITLE", v.title));
        ASSERT_TRUE(area.replace("NOTE", v.note));
        if (++n % 5 == 0) area.markDeleted();
    }
    ASSERT_TRUE(area.indexOn("TITLE", dir.file("BYTITLE")));
    ASSERT_TRUE(area.indexOn("TNUM", dir.file("BYNUM")));
}

// The live videos of a table, in sorted order: a sort in place may have
// reordered them.
std::vector<Video> liveVideos(const std::string& path) {
    TableSettings settings;
    WorkArea area(1, settings);
    std::vector<Video> out;
    if (!area.use(path)) return out;
    for (area.goTop(); !area.eof(); area.skip())
        if (!area.deleted())
            out.push_back({static_cast<int>(area.num("TNUM")), trimmed(area.str("TITLE")), area.str("NOTE")});
    std::sort(out.begin(), out.end());
    return out;
}

// The indexed videos in dir opened, op run on them and the table closed,
// with a power cut at step cutAt (LONG_MAX: none); cut tells whether op or
// the close met it.
void cutDuring(const TempDir& dir, long cutAt, const std::function<void(WorkArea&)>& op, bool& cut) {
    PowerCut power(dir.path(), cutAt);
    {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(dir.file("VIDEOS.DBF")));
        ASSERT_TRUE(area.setIndex({dir.file("BYNUM"), dir.file("BYTITLE")}));
        cut = false;
        try {
            op(area);
            area.close();
        } catch (const io::InjectedFault&) {
            cut = true;
        }
    }
    power.cut();
}

struct RewriteCase {
    const char* name;
    std::function<void(WorkArea&, const TempDir&)> op;
    const char* made;  // a table the rewrite makes beside the old one, which may then be missing
};

TEST(PowerCut, AtAnyStepOfARewriteLeavesOldOrNewFilesWholeWithTheirMemos) {
    const std::vector<RewriteCase> cases = {
        {"pack", [](WorkArea& a, const TempDir&) { a.pack(); }, nullptr},
        {"sort in place", [](WorkArea& a, const TempDir&) { a.sortInPlace({"TNUM", "TITLE"}); }, nullptr},
        {"reindex", [](WorkArea& a, const TempDir&) { a.reindex(); }, nullptr},
        {"index on", [](WorkArea& a, const TempDir& d) { a.indexOn("TITLE", d.file("BYNUM"), true); }, nullptr},
        {"copy", [](WorkArea& a, const TempDir& d) { a.copyTo(d.file("COPY.DBF")); }, "COPY.DBF"},
        {"sort to a new table", [](WorkArea& a, const TempDir& d) { a.sortTo(d.file("SORTED.DBF"), {"TITLE"}); },
         "SORTED.DBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool cut = true;
        long cutAt = 1;
        for (; cut; ++cutAt) {
            SCOPED_TRACE("step " + std::to_string(cutAt));
            TempDir dir;
            ASSERT_NO_FATAL_FAILURE(makeVideos(dir));
            const std::vector<Video> live = liveVideos(dir.file("VIDEOS.DBF"));
            ASSERT_NO_FATAL_FAILURE(cutDuring(dir, cutAt, [&](WorkArea& a) { c.op(a, dir); }, cut));
            EXPECT_EQ(liveVideos(dir.file("VIDEOS.DBF")), live) << "live records or memo texts lost";
            EXPECT_TRUE(indexAgrees(dir.file("VIDEOS.DBF"), dir.file("BYNUM.NTX")));
            EXPECT_TRUE(indexAgrees(dir.file("VIDEOS.DBF"), dir.file("BYTITLE.NTX")));
            if (c.made && fileExists(dir.file(c.made))) {
                EXPECT_EQ(liveVideos(dir.file(c.made)), live) << "the new table is there but not whole";
            }
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(cutAt, 4);  // the rewrite did write and flush several times
    }
}

// The everyday changes under the same cut: each is stored whole or lost
// whole, its memo text with it, and the indexes agree with what is there.
// An append from another table (the upgrade) keeps the records in before
// the cut, each whole.
struct EverydayCase {
    const char* name;
    std::function<void(WorkArea&, const std::string& older)> change;  // older: another table of videos
    bool keepsWhatWasIn;  // the first k records of the change are there
};

TEST(PowerCut, AtAnyStepOfAnEverydayChangeLeavesItWholeOrNotAtAll) {
    const std::vector<EverydayCase> changes = {
        {"add",
         [](WorkArea& a, const std::string&) {
             a.appendBlank();
             a.replace("TNUM", 500.0);
             a.replace("TITLE", "A New Film");
             a.replace("NOTE", "Its notes" + std::string(700, '!'));
         },
         false},
        {"change",
         [](WorkArea& a, const std::string&) {
             a.go(7);
             a.replace("TITLE", "Changed Title");
             a.replace("NOTE", "Changed notes");
         },
         false},
        {"erase",
         [](WorkArea& a, const std::string&) {
             a.go(6);
             a.markDeleted();
         },
         false},
        {"append from another table",
         [](WorkArea& a, const std::string& older) { a.appendFrom(older); },
         true},
    };
    TempDir older;
    ASSERT_NO_FATAL_FAILURE(makeVideos(older));
    for (const auto& [name, change, keepsWhatWasIn] : changes) {
        SCOPED_TRACE(name);
        // The files after the change, cut at cutAt.
        auto changedFiles = [&change, &older](const TempDir& dir, long cutAt, bool& wasCut) {
            ASSERT_NO_FATAL_FAILURE(makeVideos(dir));
            cutDuring(dir, cutAt, [&](WorkArea& a) { change(a, older.file("VIDEOS.DBF")); }, wasCut);
        };
        std::vector<Video> before, after;
        {
            TempDir dir;
            ASSERT_NO_FATAL_FAILURE(makeVideos(dir));
            before = liveVideos(dir.file("VIDEOS.DBF"));
        }
        {
            TempDir dir;
            bool wasCut = true;
            ASSERT_NO_FATAL_FAILURE(changedFiles(dir, LONG_MAX, wasCut));
            after = liveVideos(dir.file("VIDEOS.DBF"));
        }
        ASSERT_NE(after, before);
        bool cut = true;
        long cutAt = 1;
        for (; cut; ++cutAt) {
            SCOPED_TRACE("step " + std::to_string(cutAt));
            TempDir dir;
            ASSERT_NO_FATAL_FAILURE(changedFiles(dir, cutAt, cut));
            const std::vector<Video> found = liveVideos(dir.file("VIDEOS.DBF"));
            if (keepsWhatWasIn)
                EXPECT_TRUE(std::includes(found.begin(), found.end(), before.begin(), before.end()) &&
                            std::includes(after.begin(), after.end(), found.begin(), found.end()))
                    << "a record lost, or one there that was never added";
            else
                EXPECT_TRUE(found == before || found == after) << "the change is half there";
            EXPECT_TRUE(indexAgrees(dir.file("VIDEOS.DBF"), dir.file("BYNUM.NTX")));
            EXPECT_TRUE(indexAgrees(dir.file("VIDEOS.DBF"), dir.file("BYTITLE.NTX")));
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(cutAt, 4);
    }
}

}  // namespace
}  // namespace mq::test

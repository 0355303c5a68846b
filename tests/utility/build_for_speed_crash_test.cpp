// Build For Speed with a crash at every write of the whole item in turn: the
// catalogue opened again afterwards is the old one (perhaps with ghosts
// marked or packed away) or the sorted one, whole, with an index that agrees.
#include <algorithm>
#include <filesystem>

#include "app/catalogue_files.h"
#include "app/video_text.h"
#include "services/table/file_io.h"
#include "utility/utility_fixture.h"
#include "utility/utility_items.h"

namespace mq::test {
namespace {
namespace fs = std::filesystem;

struct Video {
    double tnum, start;
    std::string title;
    bool operator==(const Video&) const = default;
};

// Live records in record order, and whether the index walks exactly them in
// ascending tape numbers.
struct Catalogue {
    std::vector<Video> records;
    bool indexAgrees = false;
};

Catalogue reopened(const State& st) {
    Workspace db;
    WorkArea& area = db.select(1);
    Catalogue c;
    if (!area.use(st.tablePath())) return c;
    std::vector<uint32_t> live;
    for (uint32_t n = 1; n <= area.reccount(); ++n) {
        area.go(n);
        if (area.deleted()) continue;
        c.records.push_back({area.num("TNUM"), area.num("START"), trimRight(area.str("TITLE"))});
        live.push_back(n);
    }
    if (!area.setIndex({st.indexPath()})) return c;
    std::vector<uint32_t> walked;
    double last = -1;
    bool ascending = true;
    for (area.goTop(); !area.eof(); area.skip(1)) {
        if (area.deleted()) continue;
        ascending = ascending && area.num("TNUM") >= last;
        last = area.num("TNUM");
        walked.push_back(area.recno());
    }
    std::sort(walked.begin(), walked.end());
    c.indexAgrees = ascending && walked == live;
    return c;
}

// The old records in their order, some ghosts perhaps gone (marked deleted
// before the crash or packed away).
bool oldOrderLessSomeGhosts(const std::vector<Video>& now, const std::vector<Video>& old) {
    size_t i = 0;
    for (const Video& v : old) {
        if (i < now.size() && now[i] == v) ++i;
        else if (!v.title.empty()) return false;
    }
    return i == now.size();
}

TEST_F(UtilityTest, ACrashAtAnyWriteOfBuildForSpeedLosesNoVideo) {
    std::vector<Video> old;
    for (int i = 1; i <= 40; ++i) {
        const bool ghost = i % 13 == 0;
        old.push_back({static_cast<double>((i * 17) % 41), static_cast<double>(i % 3 * 100),
                       ghost ? std::string() : "Title " + std::to_string(100 - i)});
    }
    for (const Video& v : old) p.appendVideo({{"TNUM", v.tnum}, {"TITLE", v.title}, {"START", v.start}});
    std::vector<Video> sorted;
    for (const Video& v : old)
        if (!v.title.empty()) sorted.push_back(v);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Video& a, const Video& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.title != b.title) return a.title < b.title;
        return a.tnum < b.tnum;
    });

    st->db.closeAll();
    const fs::path drive = p.home(), saved = p.home() / "saved";
    fs::create_directories(saved);
    for (const char* name : {"VIDEO.dat", "VIDEO.NTX"}) fs::copy_file(drive / name, saved / name);

    long failAt = 1;
    for (bool crashed = true; crashed; ++failAt) {
        SCOPED_TRACE("crash at write " + std::to_string(failAt));
        for (const char* name : {"VIDEO.dat", "VIDEO.NTX"})
            fs::copy_file(saved / name, drive / name, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(openCatalogue(*st));
        st->db.settings().skipErased = false;  // as inside the utilities menu
        // From the chosen write on nothing reaches the disk, as after a crash.
        io::setFaultHook([failAt](long n) { return n >= failAt; });
        try {
            buildForSpeed(*st);
            crashed = false;
        } catch (const io::InjectedFault&) {
        }
        try {
            st->db.closeAll();
        } catch (const io::InjectedFault&) {
        }
        io::setFaultHook(nullptr);
        const Catalogue now = reopened(*st);
        EXPECT_TRUE(oldOrderLessSomeGhosts(now.records, old) || now.records == sorted);
        EXPECT_TRUE(now.indexAgrees);
        if (::testing::Test::HasFailure()) return;
        if (!crashed) {
            EXPECT_EQ(now.records, sorted);
        }
    }
    EXPECT_GT(failAt, 10);  // the item did write many times
}

}  // namespace
}  // namespace mq::test

#include "support/flow/video_flow_fixture.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/record_card.h"
#include "app/video_text.h"
#include "services/table/locks.h"
#include "support/child_process.h"

namespace mq::test {

void PrintTo(const StoredVideo& v, std::ostream* os) {
    *os << "{" << v.tnum << ", \"" << v.title << "\"" << (v.deleted ? ", deleted" : "") << "}";
}

void VideoFlowTest::SetUp() {
    st = &p.prepareCatalogue();
    st->pauseObserver = [this] { paused.push_back({screenRow(11), screenRow(12)}); };
}

std::string screenRow(int row) {
    std::string text;
    for (int col = 0; col < kCols; ++col) text += static_cast<char>(cellAt(row, col).ch);
    return text;
}

std::function<void()> tryLockingRecord(int other, uint32_t recno, std::vector<bool>& lockable) {
    return [other, recno, &lockable] {
        lockable.push_back(locks::take(other, locks::Write, locks::recordByte(recno)));
        locks::release(other, locks::recordByte(recno));
    };
}

void VideoFlowTest::addVideos(const std::vector<std::pair<double, std::string>>& videos) {
    for (const auto& [tnum, title] : videos) p.appendVideo({{"TNUM", tnum}, {"TITLE", title}});
    st->main().goTop();
}

void VideoFlowTest::addNumberedVideos(int count) {
    std::vector<std::pair<double, std::string>> videos;
    for (int n = 1; n <= count; ++n) videos.emplace_back(n, numbered(n));
    addVideos(videos);
}

ProgramDriver::Outcome VideoFlowTest::run(const std::function<void(State&)>& flow) { return p.runFlow(flow); }

void VideoFlowTest::runToCard(const std::string& name, const std::function<void(State&)>& flow) {
    term().press(key::Enter);
    term().snapshot(name);
    term().press(key::Esc);
    term().press(key::Esc);
    run(flow);
}

namespace {

StoredVideo current(const WorkArea& area) {
    return {area.num("TNUM"), trimRight(area.str("TITLE")), area.deleted()};
}

}  // namespace

std::vector<StoredVideo> VideoFlowTest::inRecordOrder() {
    st->db.closeAll();
    Workspace db;
    WorkArea& area = db.select(1);
    EXPECT_TRUE(area.use(st->tablePath()));
    std::vector<StoredVideo> out;
    for (uint32_t n = 1; n <= area.reccount(); ++n) {
        area.go(n);
        out.push_back(current(area));
    }
    return out;
}

std::vector<StoredVideo> VideoFlowTest::inIndexOrder() {
    st->db.closeAll();
    Workspace db;
    db.settings().skipErased = true;
    WorkArea& area = db.select(1);
    EXPECT_TRUE(area.use(st->tablePath()));
    EXPECT_TRUE(area.setIndex({st->indexPath()}));
    std::vector<StoredVideo> out;
    for (area.goTop(); !area.eof(); area.skip(1)) out.push_back(current(area));
    return out;
}

bool VideoFlowTest::anotherProgramInstalled() { return pythonModuleInstalled("dbf"); }

namespace {
// python3-dbf takes a table by a ".dbf" name only.
void runAnotherProgram(ProgramDriver& p, const State& st, const char* script, std::vector<std::string> args) {
    std::error_code ec;
    std::filesystem::create_symlink(p.file(st.TT), p.file("PEER.DBF"), ec);
    args.insert(args.begin(), {"/usr/bin/python3", std::string(MQ_SOURCE_DIR) + "/tests/peers/scripts/" + script,
                               "PEER.DBF"});
    const ChildRun peer = runChild(args, p.home());
    EXPECT_EQ(peer.exitCode, 0) << peer.err;
}
}  // namespace

void VideoFlowTest::appendByAnotherProgram(const std::string& video) {
    term().act([this, video] { runAnotherProgram(p, *st, "dbf_append.py", {video}); });
}

void VideoFlowTest::changeByAnotherProgram(uint32_t recno, const std::vector<std::string>& changes) {
    term().act([this, recno, changes] {
        std::vector<std::string> args{std::to_string(recno)};
        args.insert(args.end(), changes.begin(), changes.end());
        runAnotherProgram(p, *st, "dbf_change.py", args);
    });
}

void VideoFlowTest::field(const std::string& text) { term().type(text + "\r"); }

::testing::AssertionResult VideoFlowTest::showsAt(const std::string& snapshot, int row, int col,
                                                 std::string_view cp437) {
    const int n = static_cast<int>(cp437.size());
    const std::string got = snapshot.empty() ? term().text(row, col, n) : term().snapshotText(snapshot, row, col, n);
    if (got == shown(cp437)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (snapshot.empty() ? "screen" : snapshot) << " row " << row << " col "
                                         << col << ": \"" << got << "\", expected \"" << shown(cp437) << "\"";
}

void VideoFlowTest::answer(char c) { term().type(std::string(1, c)); }

std::string shown(std::string_view cp437) { return cp437ToUtf8(cp437); }

std::string numbered(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "Video %02d", n);
    return text;
}

std::string item(double tnum, const std::string& title) {
    std::string padded = title;
    padded.resize(21, ' ');
    return num4(tnum) + " " + padded;
}

}  // namespace mq::test

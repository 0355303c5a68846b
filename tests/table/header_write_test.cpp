// The header a shared user writes when it is done with a change in place
// (record count, last-update date) against another xBase program appending
// at that moment: the other's record stays counted and whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "services/table/file_io.h"
#include "services/table/locks.h"
#include "support/little_endian.h"
#include "table/table_fixture.h"

namespace mq::test {
namespace {

// The header's date bytes for today (years since 1900, month, day).
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {static_cast<char>(tm.tm_year), static_cast<char>(tm.tm_mon + 1), static_cast<char>(tm.tm_mday)};
}

// 1 January 1999: the date the other program stamps, so that whose header
// came last shows.
const std::string kTheirDate = "\x63\x01\x01";

// TNUM 3, TITLE "Theirs", START 0.00, as the other program stores it.
const std::string kTheirRecord = " " + std::string("   3") + "Theirs" + std::string(24, ' ') + "  0.00";

// Another xBase program appending one record through a descriptor of its
// own, step by step: the append lock first (a program that cannot take it
// waits, and writes nothing meanwhile), the record with the end marker
// after it, the header with the new count and its date, the lock let go.
class OtherAppender {
public:
    explicit OtherAppender(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~OtherAppender() {
        if (fd_ >= 0) ::close(fd_);
    }
    OtherAppender(const OtherAppender&) = delete;
    OtherAppender& operator=(const OtherAppender&) = delete;

    bool lock() { return fd_ >= 0 && locks::take(fd_, locks::Write, locks::kHeaderByte); }
    void writeRecord() {
        std::string h(12, '\0');
        ASSERT_EQ(::pread(fd_, h.data(), h.size(), 0), 12);
        count_ = u32(h, 4);
        const uint64_t at = u16(h, 8) + static_cast<uint64_t>(count_) * u16(h, 10);
        const std::string rec = kTheirRecord + '\x1A';
        ASSERT_EQ(::pwrite(fd_, rec.data(), rec.size(), static_cast<off_t>(at)), static_cast<ssize_t>(rec.size()));
    }
    void writeHeader() {
        std::string h = kTheirDate + "    ";
        for (int i = 0; i < 4; ++i) h[3 + static_cast<size_t>(i)] = static_cast<char>((count_ + 1) >> (8 * i) & 0xFF);
        ASSERT_EQ(::pwrite(fd_, h.data(), h.size(), 1), 7);
        appended_ = true;
    }
    void unlock() { locks::release(fd_, locks::kHeaderByte); }
    // The whole append at once; false, and nothing written, while another
    // holds the append lock.
    bool append() {
        if (!lock()) return false;
        writeRecord();
        writeHeader();
        unlock();
        return true;
    }
    bool appended() const { return appended_; }

private:
    int fd_;
    uint32_t count_ = 0;
    bool appended_ = false;
};

class HeaderWrite : public ::testing::Test {
protected:
    void SetUp() override {
        makeFilmTable(table, {{1, "One"}, {2, "Two"}});
        ASSERT_TRUE(area.use(table));
        area.go(1);
        ASSERT_TRUE(area.lockRecord());
        ASSERT_TRUE(area.replace("TITLE", "Changed"));
        area.skip(0);  // the record is stored: what is left to write is the header
    }
    void TearDown() override {
        io::setFaultHook(nullptr);
        io::setStepWatch(nullptr);
    }

    // Read back from the raw bytes: the count takes in the other's record,
    // which is whole and ends the file before the end marker; the change
    // made here is there; and the append lock is free for the next one.
    void expectTheirRecordKept() {
        const std::string b = fileBytes(table);
        ASSERT_GE(b.size(), 32u);
        const size_t hs = u16(b, 8), rs = u16(b, 10);
        EXPECT_EQ(u32(b, 4), 3u);
        ASSERT_EQ(b.size(), hs + 3 * rs + 1);
        EXPECT_EQ(b.substr(hs + 2 * rs, rs), kTheirRecord);
        EXPECT_EQ(b.back(), '\x1A');
        EXPECT_EQ(trimmed(b.substr(hs + 1 + 4, 30)), "Changed");
        OtherAppender next(table);
        EXPECT_TRUE(next.lock());
    }

    TempDir dir;
    std::string table = dir.file("FILMS.dat");
    TableSettings settings;
    WorkArea area{1, settings};
    FailureLog log;
};

// The other program appends all at once just as the header is about to be
// written at the close, between the count's read and its write.
TEST_F(HeaderWrite, AnAppendAtTheMomentOfTheHeaderWriteStaysCounted) {
    OtherAppender other(table);
    bool toTable = false, tried = false;
    io::setStepWatch([&](const io::Step& s) {
        std::error_code ec;
        toTable = s.kind == io::Step::Write && std::filesystem::equivalent(s.file, table, ec);
    });
    io::setFaultHook([&](long) {
        if (toTable && !std::exchange(tried, true)) other.append();
        return false;
    });
    area.close();
    io::setFaultHook(nullptr);
    io::setStepWatch(nullptr);
    EXPECT_TRUE(tried);
    // Refused the lock then, it waited: it appends now.
    if (!other.appended()) {
        EXPECT_TRUE(other.append());
    }
    expectTheirRecordKept();
    EXPECT_EQ(log.infos(), std::vector<std::string>{});
}

// The other program is in the middle of its append when the table is
// closed here: its record is written, its header not yet. The header is
// left to it.
TEST_F(HeaderWrite, AnAppendUnderWayAtTheCloseIsLeftToWriteTheHeader) {
    OtherAppender other(table);
    ASSERT_TRUE(other.lock());
    other.writeRecord();
    area.close();
    other.writeHeader();
    other.unlock();
    expectTheirRecordKept();
    EXPECT_EQ(log.infos(), std::vector<std::string>{});
}

// The same at a flush: the header waits, and the close writes it once the
// other program is done, with today's date after the other's.
TEST_F(HeaderWrite, AHeaderLeftAtAFlushIsWrittenAtTheClose) {
    OtherAppender other(table);
    ASSERT_TRUE(other.lock());
    other.writeRecord();
    area.flush();
    other.writeHeader();
    other.unlock();
    const std::string before = today();
    area.close();
    const std::string date = fileBytes(table).substr(1, 3);
    EXPECT_TRUE(date == before || date == today());
    expectTheirRecordKept();
    EXPECT_EQ(log.infos(), std::vector<std::string>{});
}

// A flush that took the append lock for its header gives back only that:
// the record lock held here still keeps others off the record.
TEST_F(HeaderWrite, AFlushKeepsTheRecordLockHeldHere) {
    area.flush();
    const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(locks::take(fd, locks::Write, locks::recordByte(1)));
    EXPECT_TRUE(locks::take(fd, locks::Write, locks::kHeaderByte));
    ::close(fd);
}

}  // namespace
}  // namespace mq::test

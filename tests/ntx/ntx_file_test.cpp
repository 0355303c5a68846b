// The index file itself: what a build writes, what survives reopening, and
// how the file behaves under failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "ntx_fixture.h"
#include "services/base/failure.h"
#include "services/table/file_io.h"
#include "support/temp_dir.h"

namespace mq {
namespace {

using test::Entries;

unsigned u16At(const std::string& bytes, size_t off) {
    return static_cast<unsigned char>(bytes[off]) | static_cast<unsigned char>(bytes[off + 1]) << 8;
}

// Many equal keys, in shuffled order.
Entries shuffledEntries(size_t n, int keySize, unsigned seed) {
    std::mt19937 rng(seed);
    Entries e;
    for (uint32_t r = 1; r <= n; ++r) {
        std::string k(static_cast<size_t>(keySize), ' ');
        k[0] = static_cast<char>('A' + rng() % 26);
        k[1] = static_cast<char>('A' + rng() % 26);
        e.emplace_back(k, r);
    }
    std::shuffle(e.begin(), e.end(), rng);
    return e;
}

Entries sortedModel(Entries e, bool unique) {
    std::sort(e.begin(), e.end());
    if (unique)
        e.erase(std::unique(e.begin(), e.end(), [](auto& a, auto& b) { return a.first == b.first; }), e.end());
    return e;
}

// Items per page for a 1-byte key: (1024 - 2) / (1 + 10) - 1.
constexpr size_t kMaxItemsKey1 = 91;

class NtxFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path path = dir.path() / "VIDEO.NTX";
};

// The walk's read-ahead names every entry but the first before the walk
// reaches it (the first ones of each page and the entries between pages
// included), and names only entries the walk reaches within a few steps.
// Key sizes give 50, 8 and 2 entries a page: trees of two, three and six
// levels.
TEST_F(NtxFile, ReadAheadNamesEachEntryShortlyBeforeTheWalkReachesIt) {
    constexpr int k = 32;
    for (int keySize : {10, 100, 250}) {
        SCOPED_TRACE("key size " + std::to_string(keySize));
        Entries entries;
        for (uint32_t r = 1; r <= 600; ++r) entries.emplace_back(std::to_string(100000 + r), r);
        test::buildIndex(path, entries, keySize);
        Ntx ntx;
        ntx.open(path, false);
        std::vector<uint32_t> order;
        for (bool ok = ntx.first(); ok; ok = ntx.next()) order.push_back(ntx.recno());
        ASSERT_EQ(order.size(), entries.size());
        std::set<uint32_t> named;
        size_t at = 0;
        for (bool ok = ntx.first(); ok; ok = ntx.next(), ++at) {
            EXPECT_TRUE(at == 0 || named.count(ntx.recno())) << "entry " << at << " reached unannounced";
            uint32_t out[k];
            const int n = ntx.upcoming(k, out);
            ASSERT_LE(n, k);
            const auto soon = order.begin() + static_cast<long>(at) + 1;
            const auto horizon = order.begin() + static_cast<long>(std::min(order.size(), at + 1 + 2 * k));
            for (int j = 0; j < n; ++j) {
                EXPECT_NE(std::find(soon, horizon, out[j]), horizon) << "entry " << at << " names " << out[j];
                named.insert(out[j]);
            }
        }
    }
}

TEST_F(NtxFile, BuildOrdersEqualKeysByRecordAndUniqueKeepsTheFirst) {
    const Entries input = shuffledEntries(3000, 10, 11);
    for (bool unique : {false, true}) {
        test::buildIndex(path, input, 10, unique);
        Ntx ntx;
        ntx.open(path, false);
        ntx.verify();
        EXPECT_EQ(test::walkForward(ntx), sortedModel(input, unique)) << "unique " << unique;
    }
}

TEST_F(NtxFile, BuildBeyondMemoryMergesRunsAndLeavesNoTemporaryFiles) {
    const Entries input = shuffledEntries(200000, 200, 12);  // more than the build holds in memory
    for (bool unique : {false, true}) {
        test::buildIndex(path, input, 200, unique);
        Ntx ntx;
        ntx.open(path, false);
        ntx.verify();
        EXPECT_EQ(test::walkForward(ntx), sortedModel(input, unique)) << "unique " << unique;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(NtxFile, HeaderHoldsTheClassicFields) {
    test::buildIndex(path, {{"STAR WARS", 1}}, 30, true, "TITLE");
    const std::string b = test::fileBytes(path);
    ASSERT_EQ(b.size() % 1024, 0u);
    EXPECT_EQ(u16At(b, 0), 6u);
    EXPECT_EQ(u16At(b, 12), 38u);  // item size
    EXPECT_EQ(u16At(b, 14), 30u);  // key size
    EXPECT_EQ(u16At(b, 18), 24u);  // max items
    EXPECT_EQ(u16At(b, 20), 12u);  // half page
    EXPECT_EQ(b.substr(22, 6), std::string("TITLE\0", 6));
    EXPECT_EQ(b[278], 1);

    Ntx ntx;
    ntx.open(path, false);
    EXPECT_EQ(ntx.keyExpr(), "TITLE");
    EXPECT_EQ(ntx.keySize(), 30);
    EXPECT_TRUE(ntx.unique());
}

TEST_F(NtxFile, KeyExpressionAndVersionSurviveUpkeep) {
    test::buildIndex(path, {}, 4, false, "TNUM");
    const unsigned before = u16At(test::fileBytes(path), 2);
    {
        Ntx ntx;
        ntx.open(path, true);
        ntx.insert("0005", 1);
        ntx.insert("0003", 2);
        ntx.erase("0005", 1);
    }
    const std::string after = test::fileBytes(path);
    EXPECT_EQ(u16At(after, 2), before + 3);
    Ntx ntx;
    ntx.open(path, false);
    EXPECT_EQ(ntx.keyExpr(), "TNUM");
    EXPECT_EQ(test::walkForward(ntx), (Entries{{"0003", 2}}));
}

TEST_F(NtxFile, SeekStandsOnTheNextKeyWhenItMisses) {
    test::buildIndex(path, {{"CHERRY", 3}, {"APPLE ", 1}, {"BANANA", 2}}, 6);
    Ntx ntx;
    ntx.open(path, false);
    struct Case {
        const char* prefix;
        bool found;
        const char* standsOn;  // nullptr: past the end
    };
    const Case cases[] = {{"B", true, "BANANA"},    {"BZ", false, "CHERRY"}, {"Z", false, nullptr},
                          {"", true, "APPLE "},    {"APPLE ", true, "APPLE "}, {"A", true, "APPLE "},
                          {"CHERRYPIE", true, "CHERRY"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ntx.seek(c.prefix), c.found) << c.prefix;
        ASSERT_EQ(ntx.valid(), c.standsOn != nullptr) << c.prefix;
        if (c.standsOn) {
            EXPECT_EQ(ntx.key(), c.standsOn) << c.prefix;
        }
    }
}

TEST_F(NtxFile, AnEmptyIndexHasNoEntriesAndTakesNewOnes) {
    test::buildIndex(path, {}, 8);
    Ntx ntx;
    ntx.open(path, true);
    EXPECT_FALSE(ntx.first());
    EXPECT_FALSE(ntx.last());
    EXPECT_FALSE(ntx.seek(""));
    EXPECT_FALSE(ntx.erase("X", 1));
    ntx.insert("X", 1);
    EXPECT_EQ(test::walkForward(ntx), (Entries{{"X       ", 1}}));
}

TEST_F(NtxFile, PagesFreedByErasingComeBackIntoUse) {
    const Entries input = shuffledEntries(5000, 40, 13);
    test::buildIndex(path, {}, 40);
    auto fill = [&] {
        Ntx ntx;
        ntx.open(path, true);
        for (auto& [k, r] : input) ntx.insert(k, r);
    };
    fill();
    {
        Ntx ntx;
        ntx.open(path, true);
        for (auto& [k, r] : input) ASSERT_TRUE(ntx.erase(k, r));
        ntx.verify();
        EXPECT_FALSE(ntx.first());
    }
    const auto grown = std::filesystem::file_size(path);
    fill();
    EXPECT_EQ(std::filesystem::file_size(path), grown);
    Ntx ntx;
    ntx.open(path, false);
    ntx.verify();
    EXPECT_EQ(test::walkForward(ntx), sortedModel(input, false));
}

TEST_F(NtxFile, AppendingInKeyOrderKeepsPagesFull) {
    test::buildIndex(path, {}, 40);
    Entries appended;
    for (uint32_t r = 1; r <= 2000; ++r) appended.emplace_back(ntxNumberKey(r, 40, 0), r);
    {
        Ntx ntx;
        ntx.open(path, true);
        for (auto& [k, r] : appended) ntx.insert(k, r);
        ntx.verify();
        EXPECT_EQ(test::walkForward(ntx), appended);
    }
    const auto pages = std::filesystem::file_size(path) / 1024 - 1;
    EXPECT_LT(pages, 2000 / 19 * 11 / 10) << "19 keys fit a page";
}

// Another program may leave equal keys in any record order.
TEST_F(NtxFile, EqualKeysInAnyRecordOrderAreFound) {
    test::buildIndex(path, {{"A", 1}, {"A", 2}, {"A", 3}}, 1);
    std::string b = test::fileBytes(path);
    const size_t item0 = 1024 + 2 + 2 * (kMaxItemsKey1 + 1);
    std::swap_ranges(b.begin() + item0 + 4, b.begin() + item0 + 8, b.begin() + item0 + 2 * 9 + 4);
    test::writeBytes(path, b);
    Ntx ntx;
    ntx.open(path, true);
    ntx.verify();
    ASSERT_EQ(test::walkForward(ntx), (Entries{{"A", 3}, {"A", 2}, {"A", 1}}));
    for (uint32_t r : {1u, 2u, 3u}) EXPECT_TRUE(ntx.find("A", r)) << r;
    EXPECT_FALSE(ntx.find("A", 4));
    EXPECT_TRUE(ntx.erase("A", 3));
    EXPECT_EQ(test::walkForward(ntx), (Entries{{"A", 2}, {"A", 1}}));
}

// Two handles on one file, as two programs sharing an index: each takes the
// other's written changes on refresh, never mistakes its own for another's,
// and keeps its pages while its own changes wait.
TEST_F(NtxFile, RefreshTakesWhatAnotherHandleWroteAndKeepsItsOwn) {
    test::buildIndex(path, {{"B", 1}, {"D", 2}}, 1);
    Ntx ours, theirs;
    ours.open(path, true);
    theirs.open(path, true);
    ASSERT_TRUE(ours.first() && theirs.first());
    ours.insert("C", 3);
    ours.flush();
    EXPECT_FALSE(ours.refresh());
    EXPECT_TRUE(theirs.refresh());
    EXPECT_FALSE(theirs.valid());
    EXPECT_EQ(test::walkForward(theirs), (Entries{{"B", 1}, {"C", 3}, {"D", 2}}));
    theirs.insert("A", 4);
    EXPECT_FALSE(theirs.refresh());
    theirs.flush();
    EXPECT_TRUE(ours.refresh());
    EXPECT_EQ(test::walkForward(ours), (Entries{{"A", 4}, {"B", 1}, {"C", 3}, {"D", 2}}));
    EXPECT_FALSE(ours.refresh());
    std::string why;
    EXPECT_TRUE(verifyIndexFile(path, &why)) << why;

    // Changes of its own waiting to be written are never let go.
    ours.insert("E", 5);
    theirs.insert("F", 6);
    theirs.flush();
    EXPECT_FALSE(ours.refresh());
    EXPECT_TRUE(ours.find("E", 5));
    ours.abandon();
    ours.open(path, true);

    // An index whose key another program changed in place cannot be kept up.
    std::string bytes = test::fileBytes(path);
    bytes.replace(22, 6, std::string("TITLE\0", 6));
    test::writeBytes(path, bytes);
    try {
        ours.refresh();
        FAIL() << "a changed key taken on refresh";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.info(), "index file corrupted");
    }
    EXPECT_TRUE(ours.damaged());
}

TEST_F(NtxFile, ReadOnlyIndexRefusesChanges) {
    test::buildIndex(path, {{"A", 1}}, 1);
    const std::string bytes = test::fileBytes(path);
    Ntx ntx;
    ntx.open(path, false);
    try {
        ntx.insert("B", 2);
        FAIL() << "insert into a read-only index";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.info(), "open error");
    }
    ntx.close();
    EXPECT_EQ(test::fileBytes(path), bytes);
}

TEST_F(NtxFile, WhatIsNoFileIsAnOpenError) {
    for (const auto& path : {dir.path() / "NONE.NTX", dir.path()}) {
        Ntx ntx;
        try {
            ntx.open(path, false);
            ADD_FAILURE() << "opened " << path;
        } catch (const FailureError& e) {
            EXPECT_EQ(e.failure.info(), "open error");
            EXPECT_EQ(e.failure.file, path.string());
        }
    }
}

// A crash at any write of a rebuild leaves the old index whole.
TEST_F(NtxFile, CrashDuringBuildLeavesTheOldIndex) {
    const Entries old = shuffledEntries(500, 12, 14);
    const Entries fresh = shuffledEntries(900, 12, 15);
    test::buildIndex(path, old, 12);
    const std::string oldBytes = test::fileBytes(path);
    bool finished = false;
    for (long failAt = 1; !finished; ++failAt) {
        io::setFaultHook([failAt](long n) { return n == failAt; });
        try {
            test::buildIndex(path, fresh, 12);
            finished = true;
        } catch (const io::InjectedFault&) {
            EXPECT_EQ(test::fileBytes(path), oldBytes) << "failed at write " << failAt;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        }
        io::setFaultHook({});
        ASSERT_LT(failAt, 100);
    }
    Ntx ntx;
    ntx.open(path, false);
    EXPECT_EQ(test::walkForward(ntx), sortedModel(fresh, false));
}

// After a simulated crash while writing back, nothing more is written.
TEST_F(NtxFile, CrashWhileWritingBackStopsAllWrites) {
    test::buildIndex(path, shuffledEntries(500, 12, 16), 12);
    Ntx ntx;
    ntx.open(path, true);
    for (auto& [k, r] : shuffledEntries(300, 12, 17)) ntx.insert(k, r + 1000);
    io::setFaultHook([](long n) { return n == 2; });
    EXPECT_THROW(ntx.flush(), io::InjectedFault);
    io::setFaultHook({});
    const std::string afterCrash = test::fileBytes(path);
    ntx.close();
    EXPECT_FALSE(ntx.isOpen());
    EXPECT_EQ(test::fileBytes(path), afterCrash);
}

}  // namespace
}  // namespace mq

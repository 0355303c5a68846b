// Damaged files: each is reported as "index file corrupted", and none is
// ever written to.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ntx_fixture.h"
#include "services/base/failure.h"
#include "support/temp_dir.h"

namespace mq {
namespace {

using test::Entries;

// Byte access to an index image.
struct Image {
    std::string b;
    uint32_t u16(size_t off) const {
        return static_cast<unsigned char>(b[off]) | static_cast<unsigned char>(b[off + 1]) << 8;
    }
    uint32_t u32(size_t off) const { return u16(off) | u16(off + 2) << 16; }
    void put16(size_t off, uint32_t v) {
        b[off] = static_cast<char>(v);
        b[off + 1] = static_cast<char>(v >> 8);
    }
    void put32(size_t off, uint32_t v) {
        put16(off, v & 0xFFFF);
        put16(off + 2, v >> 16);
    }
    uint32_t root() const { return u32(4); }
    size_t slot(uint32_t page, int i) const { return page + u16(page + 2 + 2 * i); }
    uint32_t child(uint32_t page, int i) const { return u32(slot(page, i)); }
    uint32_t firstLeaf() const { return child(root(), 0); }
    uint32_t lastLeaf() const { return child(root(), static_cast<int>(u16(root()))); }
};

struct Damage {
    const char* what;
    std::function<void(Image&)> apply;
    bool seenInUse;  // found by opening, walking and changing, not only by a full check
};

const Damage kDamages[] = {
    {"header cut short", [](Image& m) { m.b.resize(1000); }, true},
    {"empty file", [](Image& m) { m.b.clear(); }, true},
    {"root page cut off", [](Image& m) { m.b.resize(m.b.size() - 512); }, true},
    {"file cut before the root", [](Image& m) { m.b.resize(3 * 1024); }, true},
    {"root out of range", [](Image& m) { m.put32(4, 0x7FFFFC00); }, true},
    {"root off a page boundary", [](Image& m) { m.put32(4, 1500); }, true},
    {"bad signature", [](Image& m) { m.put16(0, 0x1234); }, true},
    {"item size not key size + 8", [](Image& m) { m.put16(12, 20); }, true},
    {"key size beyond a page", [](Image& m) { m.put16(14, 300), m.put16(12, 308); }, true},
    {"key size 0", [](Image& m) { m.put16(14, 0), m.put16(12, 8); }, true},
    {"max items beyond a page", [](Image& m) { m.put16(18, 200); }, true},
    {"item count too large", [](Image& m) { m.put16(m.firstLeaf(), 200); }, true},
    {"item count one over max", [](Image& m) { m.put16(m.firstLeaf(), m.u16(18) + 1); }, true},
    {"item offset out of range", [](Image& m) { m.put16(m.firstLeaf() + 2, 1020); }, true},
    {"child page out of range", [](Image& m) { m.put32(m.slot(m.root(), 1), 0x00FFFC00); }, true},
    {"page its own child", [](Image& m) { m.put32(m.slot(m.root(), 0), m.root()); }, true},
    {"loop back to the root",
     [](Image& m) {
         const uint32_t leaf = m.firstLeaf();
         for (int i = 0; i <= static_cast<int>(m.u16(leaf)); ++i) m.put32(m.slot(leaf, i), m.root());
     },
     true},
    {"keys out of order in a page", [](Image& m) { m.b[m.slot(m.firstLeaf(), 0) + 8] = '\xFF'; }, true},
    {"free list out of range", [](Image& m) { m.put32(8, 0x10000000); }, true},
    {"free list names a page in use", [](Image& m) { m.put32(8, m.firstLeaf()); }, true},
    {"keys out of order across pages", [](Image& m) { m.b[m.slot(m.lastLeaf(), 0) + 8] = '\0'; }, false},
    {"page with two parents", [](Image& m) { m.put32(m.slot(m.root(), 1), m.firstLeaf()); }, false},
};

// The index the tests here damage: 600 keys of 10 bytes, a root over a dozen
// leaves.
Image soundIndex(const std::filesystem::path& path) {
    Entries entries;
    for (uint32_t r = 1; r <= 600; ++r) entries.emplace_back("K" + std::to_string(100000 + r), r);
    test::buildIndex(path, entries, 10);
    return Image{test::fileBytes(path)};
}

// Opens writable, walks every entry, changes one and closes.
void useIndex(const std::filesystem::path& path) {
    Ntx ntx;
    ntx.open(path, true);
    test::walkForward(ntx);
    ntx.insert("NEW", 9999);
    ntx.erase("NEW", 9999);
    ntx.close();
}

TEST(NtxCorrupt, DamageIsReportedAndTheFileLeftAlone) {
    test::TempDir dir;
    const auto path = dir.path() / "DAMAGED.NTX";
    const Image sound = soundIndex(path);
    ASSERT_GT(sound.u16(sound.root()), 2u) << "the fixture needs a root with several children";

    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Image img = sound;
        d.apply(img);
        test::writeBytes(path, img.b);
        std::string why;
        EXPECT_FALSE(verifyIndexFile(path, &why));
        EXPECT_EQ(why.rfind("index file corrupted", 0), 0u) << why;
        if (d.seenInUse) {
            try {
                useIndex(path);
                ADD_FAILURE() << "damage not seen";
            } catch (const FailureError& e) {
                EXPECT_EQ(e.failure.info(), "index file corrupted");
                EXPECT_EQ(e.failure.file, path.string());
            }
        }
        EXPECT_EQ(test::fileBytes(path), img.b);
    }
}

// Every cursor call made after one failed (the caller gave up and goes on)
// ends cleanly: an invalid cursor, or another clean failure; never a read
// past a page (the sanitizers watch).
TEST(NtxCorrupt, CallsAfterAFailureGoOnSafely) {
    test::TempDir dir;
    const auto path = dir.path() / "DAMAGED.NTX";
    const Image sound = soundIndex(path);
    const std::vector<std::function<bool(Ntx&)>> calls = {
        [](Ntx& n) { return n.next(); },        [](Ntx& n) { return n.prev(); },
        [](Ntx& n) { return n.first(); },       [](Ntx& n) { return n.last(); },
        [](Ntx& n) { return n.seek("K1003"); }, [](Ntx& n) { return n.find("K100300", 300); },
    };
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Image img = sound;
        d.apply(img);
        test::writeBytes(path, img.b);
        Ntx ntx;
        try {
            ntx.open(path, false);
        } catch (const FailureError&) {
            continue;  // refused at the door: no cursor to go on with
        }
        for (size_t a = 0; a < calls.size(); ++a)
            for (size_t b = 0; b < calls.size(); ++b)
                for (size_t call : {a, b, a, b, a}) {
                    try {
                        // The moves run on to the end; the others once.
                        for (int step = 0; step < 700 && calls[call](ntx); ++step)
                            if (call > 1) break;
                    } catch (const FailureError&) {
                        EXPECT_FALSE(ntx.valid());
                    }
                }
    }
}

// Bytes changed at random anywhere: whatever the checks make of it, nothing
// crashes or hangs, and a file the full check accepts is fully usable.
TEST(NtxCorrupt, RandomDamageNeverCrashes) {
    test::TempDir dir;
    const auto path = dir.path() / "DAMAGED.NTX";
    Entries entries;
    for (uint32_t r = 1; r <= 300; ++r) entries.emplace_back("K" + std::to_string(r % 97), r);
    test::buildIndex(path, entries, 6);
    const std::string sound = test::fileBytes(path);
    std::mt19937 rng(31);
    for (int round = 0; round < 400; ++round) {
        std::string b = sound;
        // Mostly the header and the count and offset table at each page start.
        for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) {
            const size_t page = rng() % (b.size() / 1024);
            const size_t at = page * 1024 + (rng() % 2 ? rng() % 64 : rng() % 1024);
            b[at] = static_cast<char>(rng() % 3 == 0 ? rng() : b[at] ^ (1 << (rng() % 8)));
        }
        test::writeBytes(path, b);
        std::string why;
        const bool sane = verifyIndexFile(path, &why);
        try {
            useIndex(path);
        } catch (const FailureError& e) {
            EXPECT_FALSE(sane) << "round " << round << ": accepted, then " << e.failure.detail;
        }
    }
}

// The page checks on every read stop a damaged page reached by a change:
// nothing changed before that is written afterwards.
// Read-ahead looks at the next leaf before the walk gets there; a damaged
// one is left for the walk to meet, where it is reported.
TEST(NtxCorrupt, ReadAheadLeavesADamagedPageForTheWalkToMeet) {
    test::TempDir dir;
    const auto path = dir.path() / "DAMAGED.NTX";
    Image img = soundIndex(path);
    const uint32_t secondLeaf = img.child(img.root(), 1);
    img.b[img.slot(secondLeaf, 0) + 8] = '\xFF';  // its keys out of order
    test::writeBytes(path, img.b);

    Ntx ntx;
    ntx.open(path, false);
    size_t reached = 0;
    try {
        for (bool ok = ntx.first(); ok; ok = ntx.next()) {
            ++reached;
            uint32_t out[32];
            EXPECT_NO_THROW(ntx.upcoming(32, out));
            EXPECT_FALSE(ntx.damaged());
        }
        ADD_FAILURE() << "damage not met";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.info(), "index file corrupted");
    }
    EXPECT_EQ(reached, img.u16(img.firstLeaf()) + 1u);  // the first leaf and the entry after it
}

TEST(NtxCorrupt, ChangesBeforeTheDamageWasSeenAreNotWritten) {
    test::TempDir dir;
    const auto path = dir.path() / "DAMAGED.NTX";
    Image img = soundIndex(path);
    img.put16(img.lastLeaf(), 200);
    test::writeBytes(path, img.b);

    Ntx ntx;
    ntx.open(path, true);
    ntx.insert("A", 1);  // lands in the first leaf, which is sound
    EXPECT_THROW(ntx.insert("Z", 2), FailureError);
    EXPECT_THROW(ntx.insert("B", 3), FailureError);
    ntx.close();
    EXPECT_EQ(test::fileBytes(path), img.b);
}

}  // namespace
}  // namespace mq

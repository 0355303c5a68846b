// Damaged tables, memo files and indexes give a clear failure, never a crash
// or a read out of bounds, and are never written to.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "table/table_fixture.h"

namespace mq::test {
namespace {

using Damage = std::function<void(std::string&)>;

// Stores the low byte first, the order the table header uses: 40 becomes 28 00 in hex. It
// overwrites two bytes that must already be there and never lengthens the string.
void put16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// One way to spoil a sound three-record table. The damage works on the file's bytes in memory, and
// the expected count also decides whether use() and verifyTableFile() must accept the table: 0 or
// more means yes.
struct TableCase {
    const char* name;
    Damage damage;
    int records;  // records seen after opening; -1: "open error"
};

// The film table: header 129 bytes (three fields), records of 41 bytes.
TEST(DamagedTable, OpensSafelyOrFailsWithOpenError) {
    // The header is 32 + 3 * 32 + 1 = 129 bytes and a record 1 + 4 + 30 + 6 = 41, so the sound
    // file has 129 + 3 * 41 + 1 = 253. Cut to 129 + 2 * 41 + 20 = 231, it keeps two whole records,
    // and the partial third is not counted. The count is in bytes 4 to 7, low byte first: 0x7F in
    // byte 7 claims 0x7F000003 records, yet only the three present may be seen. A count of 1 is
    // taken at its word.
    const std::vector<TableCase> cases = {
        {"empty file", [](std::string& b) { b.clear(); }, -1},
        {"header cut short", [](std::string& b) { b.resize(20); }, -1},
        {"descriptors cut short", [](std::string& b) { b.resize(60); }, -1},
        {"not a dBASE table", [](std::string& b) { b[0] = 0x00; }, -1},
        {"header length past the file", [](std::string& b) { put16(b, 8, 0xFFFF); }, -1},
        {"header length inside a descriptor", [](std::string& b) { put16(b, 8, 40); }, -1},
        {"record length not the fields' sum", [](std::string& b) { put16(b, 10, 42); }, -1},
        {"record length zero", [](std::string& b) { put16(b, 10, 0); }, -1},
        {"field of width zero", [](std::string& b) { b[32 + 16] = 0; }, -1},
        {"unknown field type", [](std::string& b) { b[32 + 11] = 'X'; }, -1},
        {"no field descriptors", [](std::string& b) { b[32] = 0x0D; }, -1},
        {"count far beyond the file", [](std::string& b) { b[7] = static_cast<char>(0x7F); }, 3},
        {"file cut inside a record", [](std::string& b) { b.resize(129 + 2 * 41 + 20); }, 2},
        {"count smaller than the records", [](std::string& b) { b[4] = 1; }, 1},
        {"end marker missing", [](std::string& b) { b.pop_back(); }, 3},
        {"number field holds letters", [](std::string& b) { b.replace(129 + 1, 4, "ab*x"); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string table = dir.file("FILMS.dat");
        makeFilmTable(table, {{1, "One"}, {2, "Two"}, {3, "Three"}});
        std::string bytes = fileBytes(table);
        // The damaged copy stays in memory as the reference for the comparison at the end of the
        // round.
        c.damage(bytes);
        writeBytes(table, bytes);
        FailureLog log;
        TableSettings settings;
        {
            // The area lives in a block of its own, so that anything it wrote on going away would
            // also show in the comparison below.
            WorkArea area(1, settings);
            EXPECT_EQ(area.use(table), c.records >= 0);
            std::string why;
            EXPECT_EQ(verifyTableFile(table, &why), c.records >= 0) << why;
            if (c.records < 0) {
                // Exactly one entry: use() and verifyTableFile() both refuse the table, but
                // together they report a single failure.
                EXPECT_EQ(log.infos(), std::vector<std::string>{"open error"});
            } else {
                EXPECT_EQ(area.reccount(), static_cast<uint32_t>(c.records));
                EXPECT_EQ(walkForward(area).size(), static_cast<size_t>(c.records));
                EXPECT_EQ(walkBackward(area).size(), static_cast<size_t>(c.records));
                // The values are dropped, since only the reading matters here: in one case record
                // 1 holds "ab*x" where TNUM's four characters belong.
                for (uint32_t r = 1; r <= area.reccount(); ++r) {
                    area.go(r);
                    area.num("TNUM");
                }
            }
        }
        EXPECT_EQ(fileBytes(table), bytes);  // never written
    }
}

// Damage gets both files because a memo can be broken from either side: by the block number in the
// table's record or by the memo file itself. Where opens is false, textsRead must be false too, as
// the refusal is logged and the log is expected to be empty only when textsRead is true.
struct MemoCase {
    const char* name;
    std::function<void(std::string& table, std::string& memo)> damage;
    bool opens;
    bool textsRead;  // every memo text reads without a failure
};

TEST(DamagedMemo, FailsWithOpenErrorNamingTheMemoFile) {
    // HELP.PLS: header 32 + 2*32 + 1 = 97, records 1 + 10 + 10 = 21; texts in blocks 1 and 2.
    const size_t memoField = 97 + 11;
    // The memo field at 97 + 11 = 108 is the first record's block number, after its deletion mark
    // and the ten characters of HELPKEY. Block 99999 of 512 bytes would begin at byte 51,199,488,
    // far past a file with two short texts. "first text" fills bytes 512 to 521, so replacing two
    // bytes at 522 removes its end marker; that text must still read without a failure.
    const std::vector<MemoCase> cases = {
        {"memo file empty", [](std::string&, std::string& m) { m.clear(); }, false, false},
        {"next free block far past the end", [](std::string&, std::string& m) { m[2] = 0x10; }, false, false},
        {"memo block past the end",
         [&](std::string& t, std::string&) { t.replace(memoField, 10, "     99999"); }, true, false},
        {"memo block not a number", [&](std::string& t, std::string&) { t.replace(memoField, 10, "  abc     "); },
         true, false},
        {"text without its end marker", [](std::string&, std::string& m) { m.replace(512 + 10, 2, "xx"); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string table = dir.file("HELP.PLS"), memo = dir.file("HELP.DBT");
        ASSERT_TRUE(createTable(table, {{"HELPKEY", 'C', 10, 0}, {"HELPTEXT", 'M', 10, 0}}));
        {
            // This area must be gone before the bytes are taken below, so that the texts and their
            // block numbers are in the files.
            TableSettings settings;
            WorkArea area(1, settings);
            ASSERT_TRUE(area.use(table));
            for (const char* text : {"first text", "second text"}) {
                area.appendBlank();
                area.replace("HELPTEXT", text);
            }
        }
        std::string t = fileBytes(table), m = fileBytes(memo);
        c.damage(t, m);
        writeBytes(table, t);
        writeBytes(memo, m);
        FailureLog log;
        TableSettings settings;
        {
            WorkArea area(1, settings);
            EXPECT_EQ(area.use(table), c.opens);
            if (c.opens) {
                // Reads each record's memo only to provoke failures; the second record is still
                // reached after the first one's text has failed.
                for (area.goTop(); !area.eof(); area.skip()) area.str("HELPTEXT");
                EXPECT_EQ(verifyTableFile(table), c.textsRead);
            }
        }
        EXPECT_EQ(log.seen.empty(), c.textsRead);
        // The number of failures is left open, as the walk and the verification both read the
        // texts; what is fixed is that each names the memo file, even when the bad block number is
        // in the table.
        for (const auto& f : log.seen) {
            EXPECT_EQ(f.info(), "open error");
            EXPECT_EQ(f.file, memo);
        }
        EXPECT_EQ(fileBytes(table), t);
        EXPECT_EQ(fileBytes(memo), m);
    }
    // Last case, a memo file that is gone altogether: the table has no records and so no text to
    // read, but opening it must fail all the same.
    TempDir dir;
    ASSERT_TRUE(createTable(dir.file("HELP.PLS"), {{"HELPTEXT", 'M', 10, 0}}));
    eraseFile(dir.file("HELP.DBT"));
    FailureLog log;
    TableSettings settings;
    WorkArea area(1, settings);
    EXPECT_FALSE(area.use(dir.file("HELP.PLS")));
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].file, dir.file("HELP.DBT"));
}

struct IndexCase {
    const char* name;
    std::function<void(const TempDir&)> make;  // writes I.NTX for FILMS.dat
};

TEST(DamagedIndex, FailsWithIndexFileCorrupted) {
    // The first two cases build a sound index, but for another table: CAT is no field of the film
    // table, and a TITLE key of 20 characters does not fit its TITLE of 30. Only a check against
    // the open table can refuse them.
    const std::vector<IndexCase> cases = {
        {"key names no field of the table",
         [](const TempDir& d) {
             // An ASSERT inside a lambda leaves only the lambda, and only one that returns void
             // can hold it.
             ASSERT_TRUE(createTable(d.file("OTHER.DBF"), {{"CAT", 'C', 30, 0}}));
             TableSettings s;
             WorkArea a(2, s);
             ASSERT_TRUE(a.use(d.file("OTHER.DBF")));
             ASSERT_TRUE(a.indexOn("CAT", d.file("I")));
         }},
        {"key size does not match the field",
         [](const TempDir& d) {
             ASSERT_TRUE(createTable(d.file("OTHER.DBF"), {{"TITLE", 'C', 20, 0}}));
             TableSettings s;
             WorkArea a(2, s);
             ASSERT_TRUE(a.use(d.file("OTHER.DBF")));
             ASSERT_TRUE(a.indexOn("TITLE", d.file("I")));
         }},
        {"garbage", [](const TempDir& d) { writeBytes(d.file("I.NTX"), std::string(3000, '\x5A')); }},
        {"empty", [](const TempDir& d) { writeBytes(d.file("I.NTX"), ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeFilmTable(dir.file("FILMS.dat"), {{1, "One"}, {2, "Two"}});
        c.make(dir);
        const std::string before = fileBytes(dir.file("I.NTX"));
        FailureLog log;
        TableSettings settings;
        {
            WorkArea area(1, settings);
            ASSERT_TRUE(area.use(dir.file("FILMS.dat")));
            EXPECT_FALSE(area.setIndex({dir.file("I")}));
            // ASSERT rather than EXPECT, since the next lines read the first entry and must not
            // run on an empty log.
            ASSERT_EQ(log.seen.size(), 1u);
            EXPECT_EQ(log.seen[0].info(), "index file corrupted");
            // The failure gives the name as setIndex() was given it, without the .NTX of the file
            // on the disk.
            EXPECT_EQ(log.seen[0].file, dir.file("I"));
            EXPECT_EQ(walkForward(area), (std::vector<uint32_t>{1, 2}));  // record order goes on
        }
        EXPECT_EQ(fileBytes(dir.file("I.NTX")), before);
    }
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// Bytes changed at random in the header, the records, the memo file and the
// index: whatever opens is walked end to end and read field by field; no file
// is ever written.
TEST(DamagedFiles, RandomDamageNeverCrashesOrWrites) {
    TempDir dir;
    const std::string table = dir.file("HELP.PLS"), memo = dir.file("HELP.DBT"), index = dir.file("HELP.NTX");
    ASSERT_TRUE(createTable(table, {{"HELPKEY", 'C', 8, 0}, {"HELPTEXT", 'M', 10, 0}, {"N", 'N', 5, 1}}));
    {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use(table));
        for (int i = 0; i < 40; ++i) {
            area.appendBlank();
            // 7 and 40 share no factor, so the 40 keys are all different and come out of order
            // (K0, K7, K14, K21, K28, K35, K2), which makes index order differ from record order.
            area.replace("HELPKEY", "K" + std::to_string(i * 7 % 40));
            // Lengths run from 0 to 39 * 37 = 1443, so there is an empty text as well as texts
            // longer than one 512-byte block.
            area.replace("HELPTEXT", std::string(static_cast<size_t>(i * 37), 'a' + static_cast<char>(i % 26)));
            area.replace("N", i * 1.5);
        }
        ASSERT_TRUE(area.indexOn("HELPKEY", index));
    }
    const std::string goodTable = fileBytes(table), goodMemo = fileBytes(memo), goodIndex = fileBytes(index);
    // The fixed seed gives the same sequence on each run, so a round number in a failure message
    // can be reached again.
    std::mt19937 random(20261220);
    FailureLog log;
    for (int round = 0; round < 300; ++round) {
        std::string t = goodTable, m = goodMemo, x = goodIndex;
        // A reference to one of this round's copies: the hits land in the very strings that are
        // written out and compared afterwards. Each round starts again from the good bytes, so
        // damage does not pile up.
        std::string& victim = round % 3 == 0 ? t : round % 3 == 1 ? m : x;
        // Odd rounds aim at the first 200 bytes, where the headers are, and even ones at the whole
        // file. With three files in turn, six rounds give each file both kinds.
        const size_t span = round % 2 ? std::min<size_t>(victim.size(), 200) : victim.size();
        for (int hits = 1 + static_cast<int>(random() % 4); hits > 0; --hits)
            victim[random() % span] = static_cast<char>(random());
        // About one round in eight also cuts the file, to a length from 0 to one byte less than it
        // had.
        if (random() % 8 == 0) victim.resize(random() % victim.size());
        writeBytes(table, t);
        writeBytes(memo, m);
        writeBytes(index, x);
        {
            TableSettings settings;
            WorkArea area(1, settings);
            // The verdict is ignored, because random damage may leave a table that is still valid;
            // the call only has to return.
            verifyTableFile(table);
            if (area.use(table)) {
                // This walk is in record order, before the index is set. The loops end only at the
                // end or the top of the table, so a walk led in circles by damage would hang the
                // test.
                for (area.goTop(); !area.eof(); area.skip()) area.str("HELPTEXT");
                if (area.setIndex({index})) {
                    for (area.goTop(); !area.eof(); area.skip()) area.num("N");
                    area.seek("K1", true);
                    // Testing eof() as well ends the loop at once if goBottom() finds no record to
                    // stand on.
                    for (area.goBottom(); !area.bof() && !area.eof(); area.skip(-1)) area.str("HELPKEY");
                }
            }
        }
        ASSERT_EQ(fileBytes(table), t) << "round " << round;
        ASSERT_EQ(fileBytes(memo), m) << "round " << round;
        ASSERT_EQ(fileBytes(index), x) << "round " << round;
    }
    // The log spans all 300 rounds. How many failures there are does not matter, only that none is
    // of another kind.
    for (const auto& f : log.seen) EXPECT_TRUE(f.info() == "open error" || f.info() == "index file corrupted") << f.info();
}

}  // namespace
}  // namespace mq::test

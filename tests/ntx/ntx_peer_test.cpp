// Another xBase reader walks our index files: Debian's libdbd-xbase-perl
// (XBase::Index). It has no NTX writer, so the other direction is not tested.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "ntx_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq {
namespace {

using test::ChildRun;
using test::Entries;
using test::runChild;

// Builds an NTX index with our code, has Perl walk it in a child process and compares the text
// that comes back. SetUp writes the script into the temp directory, peerWalk runs it on path, and
// the expected text is spelled in the script's own format. The character test compares with our
// own forward walk, the numeric one with a list sorted apart from the index.
const char kWalker[] = R"(use XBase::Index;
my ($file, $type) = @ARGV;
my $i = XBase::Index->new($file, type => $type) or die XBase::Index->errstr;
$i->prepare_select;
while (my ($k, $v) = $i->fetch) {
    if ($type eq 'N') { printf "%.2f\t%d\n", $k, $v; } else { print "$k\t$v\n"; }
}
)";

class NtxPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::perlModuleInstalled("XBase::Index")) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before Perl opens it.
        std::ofstream(script) << kWalker;
    }

    // What the peer reads, one "key<TAB>recno" line per entry.
    std::string peerWalk(char type) {
        const ChildRun run = runChild({"/usr/bin/perl", script.string(), path.string(), std::string(1, type)},
                                      std::filesystem::temp_directory_path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    static std::string lines(const Entries& entries) {
        std::string out;
        for (auto& [k, r] : entries) out += k + "\t" + std::to_string(r) + "\n";
        return out;
    }

    // Must stay ahead of path and script: members are initialised in declaration order, and both
    // are built from it.
    test::TempDir dir;
    std::filesystem::path path = dir.path() / "peer.ntx";
    std::filesystem::path script = dir.path() / "walk.pl";
    std::mt19937 rng{21};
};

TEST_F(NtxPeer, ReadsABuiltIndexAndOneKeptUpAfterwards) {
    // Three letters give only 17,576 keys, so thousands of draws repeat some, and equal keys under
    // different record numbers are covered too.
    auto randomKey = [&] {
        std::string k(10, ' ');
        for (size_t i = 0; i < 3; ++i) k[i] = static_cast<char>('A' + rng() % 26);
        return k;
    };
    Entries built;
    for (uint32_t r = 1; r <= 3000; ++r) built.emplace_back(randomKey(), r);
    std::shuffle(built.begin(), built.end(), rng);
    test::buildIndex(path, built, 10, false, "TITLE");
    Ntx ntx;
    ntx.open(path, true);
    EXPECT_EQ(peerWalk('C'), lines(test::walkForward(ntx)));

    for (uint32_t r = 3001; r <= 5000; ++r) ntx.insert(randomKey(), r);
    // Here r is a position in built, not a record number; key and record number must come from the
    // same pair.
    for (uint32_t r = 1; r <= 1000; ++r) ntx.erase(built[r].first, built[r].second);
    // Perl reads the file from another process, so the changes have to be written out first.
    ntx.flush();
    EXPECT_EQ(peerWalk('C'), lines(test::walkForward(ntx)));
}

TEST_F(NtxPeer, ReadsNumericKeysAsTheirNumbers) {
    std::vector<double> values;
    Entries built;
    for (uint32_t r = 1; r <= 2000; ++r) {
        // Gives -500.00 to 500.00 in hundredths: 12345 becomes 123.45, then -376.55. The longest
        // text, -500.00, just fills the 7 characters of the key.
        values.push_back(static_cast<int>(rng() % 100001) / 100.0 - 500);
        built.emplace_back(ntxNumberKey(values.back(), 7, 2), r);
    }
    test::buildIndex(path, built, 7, false, "PRICE");
    std::vector<std::pair<double, uint32_t>> sorted;
    for (uint32_t r = 1; r <= values.size(); ++r) sorted.emplace_back(values[r - 1], r);
    // Pairs compare the number first and then the record number, so equal prices are expected in
    // record order.
    std::sort(sorted.begin(), sorted.end());
    std::string expected;
    for (auto& [v, r] : sorted) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f\t%u\n", v, r);
        expected += line;
    }
    EXPECT_EQ(peerWalk('N'), expected);
}

}  // namespace
}  // namespace mq

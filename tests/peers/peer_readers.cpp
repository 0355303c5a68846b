#include "peer_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/child_process.h"

namespace mq::test {

namespace {
const std::string scripts = MQ_SOURCE_DIR "/tests/peers/scripts/";
}  // namespace

const Peer dbfreadReader{"dbfread", {"/usr/bin/python3", "-c", "import dbfread"},
                         {"/usr/bin/python3", scripts + "peer_read.py", "dbfread"}};
const Peer dbfreadOwnCodePage{"dbfreadOwnCodePage", {"/usr/bin/python3", "-c", "import dbfread"},
                              {"/usr/bin/python3", scripts + "peer_read.py", "dbfread-own"}};
const Peer ogrinfo{"ogrinfo", {"/usr/bin/ogrinfo", "--version"}, {"/usr/bin/ogrinfo", "-ro", "-al", "-q"}};
const Peer dbfReader{"dbf", {"/usr/bin/python3", "-c", "import dbf"},
                     {"/usr/bin/python3", scripts + "peer_read.py", "dbf"}};
const Peer xbaseReader{"XBase", {"/usr/bin/perl", "-MXBase", "-e", "1"},
                       {"/usr/bin/perl", scripts + "xbase_read.pl"}};
const Peer dbfWriter{"dbf", {"/usr/bin/python3", "-c", "import dbf"},
                     {"/usr/bin/python3", scripts + "dbf_write.py"}};
const Peer xbaseIndexReader{"XBaseIndex", {"/usr/bin/perl", "-MXBase::Index", "-e", "1"},
                            {"/usr/bin/perl", scripts + "xbase_keys.pl"}};

bool peerInstalled(const Peer& peer) {
    return runChild(peer.probe, std::filesystem::temp_directory_path()).exitCode == 0;
}

std::vector<std::string> runPeer(const Peer& peer, const std::vector<std::string>& files,
                                 const std::filesystem::path& dir, bool sorted) {
    std::vector<std::string> argv = peer.command;
    argv.insert(argv.end(), files.begin(), files.end());
    ChildRun run = runChild(argv, dir);
    EXPECT_EQ(run.exitCode, 0) << peer.name << ": " << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (sorted) std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace mq::test

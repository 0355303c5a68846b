// Debian's independent xBase readers and writers, run as child processes
// with the Debian interpreters (the python3 on PATH may lack the modules).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mq::test {

struct Peer {
    const char* name;
    std::vector<std::string> probe;    // exits 0 when the module is installed
    std::vector<std::string> command;  // the script; the file paths follow
};

extern const Peer dbfreadReader, dbfreadOwnCodePage, dbfReader, xbaseReader, dbfWriter, xbaseIndexReader;
extern const Peer ogrinfo;  // GDAL's ogrinfo (gdal-bin): every feature of the table

bool peerInstalled(const Peer& peer);
// Runs the peer on the files in dir; its stdout lines, sorted. Fails the
// test when the peer fails.
std::vector<std::string> runPeer(const Peer& peer, const std::vector<std::string>& files,
                                 const std::filesystem::path& dir, bool sorted = true);

}  // namespace mq::test

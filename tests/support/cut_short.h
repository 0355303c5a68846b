// A run cut short at a chosen write, flush or rename of the engine's file
// layer, as a kill ends the program there: the run goes on in a child
// process, which ends at that step; the parent then looks at what the files
// hold, with the program and with an independent reader.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mq::test {

// Runs run in a child process that ends at write, flush or rename number
// step (from 1); true when it got there (false: run finished first).
bool cutShortAt(long step, const std::function<void()>& run);

// The same ended by a power cut: the files in dir also lose what was
// written to them and not flushed since (see PowerCut).
bool powerCutAt(const std::filesystem::path& dir, long step, const std::function<void()>& run);

// Runs each(step, cut) for step 1, 2, 3, ... in turn: each runs the flow
// cut short at step, sets cut to whether it was, and checks what the flow
// left. Stops once the flow finishes before its cut, or at the first step
// that fails the test; returns how many steps were run.
long cutAtEveryStep(const std::function<void(long step, bool& cut)>& each);

// The names of the files in dir.
std::set<std::string> fileNames(const std::filesystem::path& dir);
// Nothing half made left in dir: only the files there before the flow and
// those it makes when it runs to its end.
void expectNoFileLeftBehind(const std::filesystem::path& dir, const std::set<std::string>& before,
                            const std::set<std::string>& made);

// One field of every record not marked deleted, as python3-dbfread reads
// the table in dir (trailing blanks dropped); a failed read fails the test.
std::vector<std::string> fieldReadByDbfread(const std::filesystem::path& dir, const std::string& table,
                                            const std::string& field);

}  // namespace mq::test

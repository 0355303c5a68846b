// The help table shipped with the program, copied into a program directory.
#pragma once
#include <filesystem>
#include <optional>

namespace mq::help {

// Where the shipped help table lies: share/moviquarium beside the installed
// program's bin folder, else the build tree's program files. nullopt when
// neither holds one.
std::optional<std::filesystem::path> shippedHelpDirectory();

// Gives a program directory the shipped table when it has none (or its memo
// file is gone), and a newer shipped one when the table there is still the
// one shipped before: HELP.SUM beside it records a checksum of HELP.PLS and
// HELP.DBT as they were copied, so a table the user has changed since (its
// checksum differs) is never overwritten. False when nothing could be copied
// where a table was needed.
bool seedHelpTable(const std::filesystem::path& shipped, const std::filesystem::path& programDir);

// A file of the shipped help table (or its HELP.SUM): seedHelpTable's to
// copy, so that the checksum stamp goes with it.
bool isHelpTableFile(const std::filesystem::path& name);

}  // namespace mq::help

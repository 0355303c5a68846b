// Where the program's files live on this machine: the program directory and
// the DOS drive letters the catalogue's paths are written with.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mq {

// MOVIQUARIUM_HOME if set, else the user's data directory.
std::filesystem::path programDirectory();
bool programDirectoryChosen();  // MOVIQUARIUM_HOME is set
// $XDG_DATA_HOME/moviquarium, by default ~/.local/share/moviquarium.
std::filesystem::path userDataDirectory();

// Directory of a drive letter: MOVIQUARIUM_DRIVE_<L>; drive C defaults to the
// program directory. An unmapped letter is a drive that is not ready.
std::optional<std::filesystem::path> driveDirectory(char letter);

// A path as the program writes it ("C:VIDEO.dat", "NEWUSER.DAT") turned into a
// host path. "L:name" lies in drive L's directory, a name without a drive in
// the program directory; an absolute host path is kept as it is. nullopt when
// the drive is not ready. When the exact name does not exist but one that
// differs only in letter case does (in any of its directories too), that one
// is used (files copied from DOS media come in any case). The path is code
// page 437 text; the host path is UTF-8.
std::optional<std::filesystem::path> hostPath(std::string_view dosPath);

}  // namespace mq

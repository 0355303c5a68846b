// Reading the help settings from the set-up call's values.
#pragma once
#include <string>
#include <vector>

#include "app/help_settings.h"

namespace mq::help {

// The base name of a help file name (trimmed, upper case, eight characters
// padded with "_"): "HELP.PLS" stays, "help" is "HELP____". Empty when blank.
std::string baseName(const std::string& file);
// Everything but the help files' presence; the names are empty for a blank file name.
Options parseOptions(const std::string& file, const std::string& options, const std::vector<std::string>& list);

// The list combination of colours: text as standard, value as enhanced,
// label as unselected.
std::string listColours(const Options& o);

}  // namespace mq::help

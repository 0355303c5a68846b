// The program's own files beside the program: the two settings tables and
// the empty catalogue template new data files are copied from.
#pragma once
#include <filesystem>
#include <vector>

#include "services/table.h"

namespace mq {

const std::vector<FieldDef>& colourSetFields();  // COLOUR.SET
const std::vector<FieldDef>& printSetFields();   // PRINT.SET

// Writes COLOUR.SET, PRINT.SET and NEWUSER.DAT with the shipped defaults into
// dir (existing ones are replaced). The data drive is "Z", so the first run
// goes through the set-up screen. False when a file could not be written.
bool writeProgramFiles(const std::filesystem::path& dir);

}  // namespace mq

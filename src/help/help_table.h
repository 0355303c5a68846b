// The help table: its record layout, its presence and creation, its three
// index orders, and the retrying open, append and lock every help screen uses.
#pragma once
#include <string>
#include <vector>

#include "help/help_options.h"
#include "help/help_text.h"
#include "services/table.h"

namespace mq::help {

const std::vector<FieldDef>& helpFields();
constexpr int kKeyWidth = 26;

// The table counts as missing when its file is gone or its memo file is
// (a table whose texts are lost cannot show help). The indexes count as
// missing when any of the three is gone.
bool tableMissing(const Options& o);
bool indexesMissing(const Options& o);
// The file names: B with ".DBF" or an index name with ".NTX" when it has no extension.
std::string tableFile(const Options& o);
std::string indexFile(const std::string& name);
bool createHelpTable(const Options& o);  // an empty table; the old key and subject indexes erased
bool buildHelpIndexes(Workspace& ws, const Options& o);

// Retried for five seconds in half-second pauses; a key pressed in a pause
// ends it early and is used up. False when every attempt failed.
bool HELPOPEN(WorkArea& area, const std::string& table, OpenMode mode);
bool HELPAPND(WorkArea& area);
bool HELPLOCK(WorkArea& area);
// The three orders, the key order controlling.
bool openHelpIndexes(WorkArea& area, const Options& o);

// Text of a character field without its trailing blanks.
std::string trimmed(const WorkArea& area, const char* field);

}  // namespace mq::help

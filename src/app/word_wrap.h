// The synopsis re-wrap on its own lines, without a record: what WORDWRAP
// does to the eight synopsis lines of the current record.
#pragma once
#include <array>
#include <string>

namespace mq {

using SynopsisLines = std::array<std::string, 8>;  // 60 characters each

// Rejoins words cut at full line ends and breaks every overflowing line at
// its last blank, justifying the broken lines when asked. False, with the
// lines untouched, when the text does not fit into the eight lines.
bool rewrapSynopsis(SynopsisLines& lines, bool justifying);

}  // namespace mq

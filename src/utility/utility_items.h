// The items of the utilities menu, each run with the catalogue open in the
// main work area; the menu opens it again on its first record afterwards.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

// Items 1 to 5: the index DD:SS built anew on one field, for good.
void putInOrder(State& st, const std::string& field);
// Item 6: ghosts removed, the table rewritten in START, TITLE, TNUM order.
void buildForSpeed(State& st);
// Item 7: ghosts and records marked deleted removed.
void ghostBuster(State& st);
// Item 10: the terminal handed to the user's command shell.
void shellToDos(State& st);
// Item 11: the records of an older catalogue appended.
void upgradeFiles(State& st);

// Items 1 to 6 rewrite the table or its index: false (after telling the user
// the shortfall) when the data drive, one of A to D, has no room for a copy
// of the table file. Other drives are not tested.
bool roomForCopy(State& st);

// Marks deleted every record whose title is blank in its first 13
// characters; the pack that follows removes them with every record marked
// before (abandoned additions).
void markGhosts(State& st);
// The title count set to the records not marked deleted.
void countTitles(State& st);

}  // namespace mq

// The questions and messages the change and erase flows share around the
// pick list: naming a video by tape number or by title, "No Such ..." and
// the empty-catalogue notice.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/state.h"

namespace mq {

// "Title ?" in the message window: the typed title without trailing blanks,
// upper-cased (a to z), as a search text. Empty on a blank input or Esc.
std::string askVideoTitle(State& st);

// "Video Number?", then the table narrowed to that tape and standing on its
// first feature. 0 when the user typed 0 or Esc, or when no record carries
// the number (after the "No Such Video Number:" message, filter cleared).
double findTapeNumber(State& st);

// The filter of the title search: title, in capitals, containing the text.
Filter titleContains(const std::string& upperText);

// The miss: message and "{Try Again!}", the short pause, then the whole
// table again from its first record.
void noSuchVideo(State& st, const std::string& message);
void noSuchTitle(State& st, const std::string& search);

// The notice for an empty catalogue, acknowledged with a key.
void noVideosNotice(State& st, std::string_view text, int col);

// The start the change and erase flows share: the pick-list backdrop, kept
// for redrawing, the working notice and the first record. With no record to
// show, the empty-catalogue notice (text at row 11, col) is acknowledged with
// a key and nothing is returned.
std::optional<ScreenImage> openPickFlow(State& st, std::string_view emptyText, int col);

}  // namespace mq

// The Listing's printer stream for the generated videos, page by page as
// the program sends it: the heading, 51 video lines, the blank fill and the
// notice, an eject between pages.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace mq::bench {

// Calls line for every printed line in order: its bytes as sent (CR LF,
// then the text; the eject as its own piece) and, for the floor, its text
// with the codes left out.
using ListingLine = std::function<void(std::string_view bytes, std::string_view text, bool pageEnds)>;
void listingStream(long videos, const ListingLine& line);

}  // namespace mq::bench

/*
 * Turns a count of videos into the printed lines of a Listing, computing each record from its
 * number and passing every line straight to the callback. A single per-page counter drives the
 * blank fill, the eject and the next heading.
 */
#include "listing_stream.h"

#include <cstdio>

#include "video_data.h"

namespace mq::bench {
namespace {

using namespace std::string_literals;

constexpr int kVideosPerPage = 51;

void heading(int page, const ListingLine& line) {
    for (int i = 0; i < 4; ++i) line("\r\n", "", false);
    char number[16];
    std::snprintf(number, sizeof number, "%10d", page);
    const std::string page_ = std::string("Page") + number;
    // A string literal of its own length: the NUL that ends double width is one of its bytes.
    line("\r\n" + page_ + "\x1BW\x01   Moviquarium Listing\x1BW\x00\x1BM"s, page_ + "   Moviquarium Listing", false);
    line("\r\nAs Of:12/20/26", "As Of:12/20/26", false);
    line("\r\n ", " ", false);
    const std::string columns = "Tape# Start R  C               Title                           Star";
    line("\r\n" + columns, columns, false);
    line("\r\n ", " ", false);
}

}  // namespace

void listingStream(long videos, const ListingLine& line) {
    int page = 1;
    heading(page, line);
    long onPage = 0;
    char text[96];
    for (long i = 1; i <= videos; ++i) {
        const VideoRecord v = videoRecord(uint32_t(i));
        // The columns add up to 80 characters, within the 96 bytes; the title, v[1], prints after
        // v[2] to v[4].
        std::snprintf(text, sizeof text, "%4s  %4s  %-2s %-2s  %-30s %-30s", v[0].c_str(), v[2].c_str(), v[3].c_str(),
                      v[4].c_str(), v[1].c_str(), v[5].c_str());
        line(std::string("\r\n") + text, text, false);
        if (++onPage < kVideosPerPage && i < videos) continue;
        // Pads every page to 52 lines under the heading: a full page gets one blank, a last page
        // of 4 videos gets 48.
        for (; onPage <= kVideosPerPage; ++onPage) line("\r\n ", " ", false);
        line("\r\nMoviquarium - printed by the catalogue of your video tapes",
             "Moviquarium - printed by the catalogue of your video tapes", false);
        line("\x0C\x0D", "", true);
        onPage = 0;
        if (i < videos) heading(++page, line);
    }
}

}  // namespace mq::bench

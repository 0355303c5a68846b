// Item 7, Ghost Buster: records without a title removed. Build For Speed
// removes them the same way first.
#include <string_view>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "utility/utility_items.h"

namespace mq {

void markGhosts(State& st) {
    WorkArea& area = st.main();
    for (area.goTop(); !area.eof(); area.skip(1))
        if (area.strView("TITLE").substr(0, 13).find_first_not_of(' ') == std::string_view::npos) area.markDeleted();
}

void countTitles(State& st) { setTitleCount(st, videosIn(st.main())); }

void ghostBuster(State& st) {
    WIN2(st);
    say(11, 31, "Who Ya Gonna Call?");
    say(12, 32, "Ghost Buster !!!");
    markGhosts(st);
    WORK(st);
    // A pack that found no room leaves the ghosts marked, no longer videos.
    st.main().pack();
    countTitles(st);
}

}  // namespace mq

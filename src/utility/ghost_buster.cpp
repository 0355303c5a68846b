// Item 7, Ghost Buster: records without a title removed. Build For Speed
// removes them the same way first.
#include <string_view>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "utility/utility_items.h"

namespace mq {

// In record order: a record another program appended without keeping the
// index is not in it yet, and a ghost all the same.
void markGhosts(State& st) {
    WorkArea& area = st.main();
    for (uint32_t n = 1; n <= area.reccount(); ++n) {
        area.go(n);
        if (area.strView("TITLE").substr(0, 13).find_first_not_of(' ') == std::string_view::npos) area.markDeleted();
    }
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

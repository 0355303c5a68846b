// Items 1 to 6: the catalogue put in another order, and Build For Speed.
#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "utility/utility_items.h"

namespace mq {

void putInOrder(State& st, const std::string& field) {
    WORK(st);
    // The key is kept in the index file, so the order stays after a restart.
    st.main().indexOn(field, st.indexPath());
}

// The sorted copy goes in place of the table together with its rebuilt index
// as one crash-safe replacement (the engine's journal): a crash at any
// moment leaves the old, the packed or the sorted catalogue whole, never no
// catalogue at all, as deleting the table before renaming the copy could.
void buildForSpeed(State& st) {
    WIN2(st);
    say(11, 24, "This May Take Up To 10 Minutes.");
    say(12, 24, "{You May Want To Take A Break!}");
    markGhosts(st);
    // The count follows the ghosts marked and the pack, whether or not the
    // pack or the sort found room.
    if (st.main().pack()) {
        WORK(st);
        st.main().sortInPlace({"START", "TITLE", "TNUM"});
    }
    countTitles(st);
}

}  // namespace mq

// "}Options{": the whole collection or a selection, then the outputs.
#include "output/chose.h"

#include "app/menu_boxes.h"
#include "app/video_text.h"
#include "output/criteria.h"
#include "output/outputs_menu.h"

namespace mq {

void CHOSE(State& st) {
    ProcScope proc{"CHOSE"};
    shadowedBox(6, 10, 9, 20, st.FRAME, 177);
    say(6, 11, "}Options{");
    prompt(7, 11, "All      ", padRight("Print Out All Albums", 64));
    prompt(8, 11, "Criteria ", padRight("Print For Specific Criteria", 64));
    switch (menuTo(1)) {
        case 1:
            // VIDLNL is entered with the table on its first video; the criteria path does this
            // positioning for itself.
            st.main().goTop();
            VIDLNL(st);
            break;
        case 2: VIDCRIT(st); break;
        // Any other menu result leaves without printing and without moving the table.
        default: break;
    }
}

}  // namespace mq

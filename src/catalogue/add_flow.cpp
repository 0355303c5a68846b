// "Add Video": new videos on the "}Add{" card, one after another.
#include "app/catalogue_files.h"
#include "app/record_card.h"
#include "catalogue/video_flows.h"
#include "app/video_text.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

bool makesChanges(const std::string& answer) { return answer == "C" || answer == "c"; }
bool goesOn(const std::string& answer) { return isYes(answer) || makesChanges(answer); }

void blankKeyLine() { say(23, 2, std::string(68, ' ')); }

}  // namespace

void VIDADD(State& st) {
    ProcScope proc{"VIDADD"};
    setFormat(entryForm(st));
    clearScreen();
    st.ANS = "Y";
    if (!appendVideoRecord(st)) {
        setFormat({});
        return;
    }
    bool counted = false;  // the record on the card is already in the title count
    while (goesOn(st.ANS)) {
        st.ANS = "N";
        drawCardFrame(st, "}Add{", 37);
        say(23, 16, "F1=Quik Info    PageUp=WordWrap    PageDown=Done");
        read();
        const int endKey = lastKey();
        // Written now, a new record has its final number: a record another
        // program appends meanwhile goes after it instead of taking the
        // number remembered here.
        st.main().flush();
        st.ZAT = st.main().recno();
        if (endKey == key::PgUp) {
            WORDWRAP(st, st.WW);
            blankKeyLine();
            say(23, 33, "PageDown=Done");
            read();
        }
        if (endKey == key::Esc) {
            // Abandoned: the record stays in the file, marked deleted, and
            // leaves the title count as it was before it came.
            st.main().markDeleted();
            if (counted) setTitleCount(st, st.FET - 1);
            break;
        }
        blankKeyLine();
        // Reopening stores the record and its index entry; it also ends the
        // card layout, so the question below is read on its own.
        openCatalogue(st);
        setFormat({});
        say(23, 23, "Another? {Y=Yes/C=Make Changes}");
        addGet(23, 55, "ANS", textVariable(st.ANS), "X");
        read();
        if (!counted) {
            setTitleCount(st, st.FET + 1);
            counted = true;
        }
        setFormat(entryForm(st));
        st.main().go(static_cast<uint32_t>(st.ZAT));
        if (isYes(st.ANS)) {
            if (!appendVideoRecord(st)) break;
            counted = false;
        } else if (makesChanges(st.ANS) && !lockVideoRecord(st)) {
            // The video is stored now: held while its card is open again, as
            // on the change card, until the table is closed after the card.
            break;
        }
    }
    setFormat({});
}

}  // namespace mq

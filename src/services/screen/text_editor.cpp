// The memo text editor: MemoText on the screen, keys read and handed on.
#include <algorithm>

#include "services/screen.h"
#include "services/screen/memo_text.h"

namespace mq {
namespace {

// The editor's own keys; false for a key that goes to the handler.
bool editKey(MemoText& m, int code, int height) {
    switch (code) {
        case key::Up: m.up(); return true;
        case key::Down: m.down(); return true;
        case key::Left: m.left(); return true;
        case key::Right: m.right(); return true;
        case key::Home: m.home(); return true;
        case key::End: m.end(); return true;
        case key::PgUp: m.pageUp(height); return true;
        case key::PgDn: m.pageDown(height); return true;
        case key::Backspace: m.backspace(); return true;
        case key::Del: m.del(); return true;
        case key::Enter: m.enter(); return true;
        default:
            // The named keys are matched first, so Enter (13) never reaches this test. Codes 32 to
            // 126 and 128 to 255 are typed as one byte; the rest, such as F10 at -9, go to the
            // handler.
            if (code < ' ' || code > 255 || code == 127) return false;
            m.type(static_cast<char>(code));
            return true;
    }
}

}  // namespace

// Each pass draws the window, reads one key and offers it to editKey; a key refused there goes to
// the caller's handler. Returns the key that ended the editing.
int editText(int top, int left, int bottom, int right, std::string& text, const EditorKeys& keys) {
    const int width = right - left + 1, height = bottom - top + 1;
    MemoText m(text, width);
    int first = 0;
    for (;;) {
        // Scrolls just far enough to keep the cursor row in the window: with height 10 and the
        // cursor on row 12 the range is 3 to 12, so a first of 0 becomes 3.
        first = std::clamp(first, m.row() - height + 1, m.row());
        {
            const ScreenBatch batch;
            for (int row = 0; row < height; ++row) {
                const size_t at = static_cast<size_t>(first + row);
                std::string line = at < m.lines().size() ? m.lines()[at].chars : std::string();
                line.resize(static_cast<size_t>(width), ' ');
                sayIn(top + row, left, line, ColourSlot::Standard);
            }
            setCursor(top + m.row() - first, left + std::min(m.col(), width - 1));
        }
        const int code = inkey(0);
        if (editKey(m, code, height)) continue;
        EditorAnswer answer = keys(code);
        // Own leaves the key to the editor's defaults; CtrlW and Esc turn it into a leaving answer
        // for the tests below.
        if (answer == EditorAnswer::Own) {
            switch (code) {
                case key::CtrlB: m.reformat(); break;
                case key::CtrlY: m.deleteLine(); break;
                case key::CtrlT: m.deleteWord(); break;
                case key::CtrlW: answer = EditorAnswer::KeepAndLeave; break;
                case key::Esc: answer = EditorAnswer::Leave; break;
                default: break;
            }
        }
        // The caller's string is assigned only here, so a plain Leave drops the edits.
        if (answer == EditorAnswer::KeepAndLeave) text = m.text();
        if (answer == EditorAnswer::KeepAndLeave || answer == EditorAnswer::Leave) return code;
    }
}

}  // namespace mq

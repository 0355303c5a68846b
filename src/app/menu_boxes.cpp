/*
 * Draws boxes with a block shadow; the hint panel is such a box with three lines of text.
 */
#include "app/menu_boxes.h"

namespace mq {

void shadowedBox(int top, int left, int bottom, int right, const std::string& frame, int shade) {
    box(top, left, bottom, right, frame);
    for (int row = top + 1; row <= bottom; ++row) say(row, right + 1, rep(shade, 2));
    // For the hint panel this is 76 - 28 + 2 = 50 cells, columns 29 to 78, closing the corner
    // under the side shadow.
    say(bottom + 1, left + 1, rep(shade, right - left + 2));
}

void doneHintPanel(State& st) {
    for (int row = 2; row <= 4; ++row) say(row, 29, std::string(47, ' '));
    shadowedBox(1, 28, 5, 76, st.FRAME, 219);
    say(2, 29, "   Highlight Option With " + rep(24, 1) + " Or " + rep(25, 1) + " And Press " + rep(17, 1) + rep(217, 1));
    say(3, 29, "Or Enter The First Letter Of The Option Desired");
    say(4, 43, "ESC=Exit PageDown=Done");
}

}  // namespace mq

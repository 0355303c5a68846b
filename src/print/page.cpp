#include "print/page.h"

namespace mq::print {

PageGeometry pageGeometry(Paper paper, bool labels) {
    PageGeometry page;
    if (paper == Paper::Letter) {
        page.width = 8.5;
        page.height = 11;
        page.lines = 66;
    } else {
        page.width = 210 / 25.4;
        page.height = 297 / 25.4;
        page.lines = 70;
    }
    if (labels) {
        int fit = 0;
        while (labelTop(fit) + kLabelHeight <= page.height) ++fit;
        page.lines = kLabelLines * fit;
        page.left = kLabelLeft + 0.05;
        page.labels = true;
    }
    return page;
}

}  // namespace mq::print

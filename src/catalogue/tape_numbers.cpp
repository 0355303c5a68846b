/*
 * Collects the tape numbers a work area shows and finds the first gap above the lowest one. Each
 * number goes into a bitmap or an overflow list; the search walks the bitmap alone while that list
 * is empty, else a sorted merge of both.
 */
#include "catalogue/tape_numbers.h"

#include <algorithm>
#include <cmath>

namespace mq {

void TapeNumbers::add(double number) {
    if (number == std::floor(number) && number >= kLowest && number <= kHighest) {
        // Shifted by 999: -999 takes bit 0, 9999 takes bit 10998.
        seen_.set(static_cast<size_t>(number - kLowest));
    } else {
        others_.push_back(number);
    }
    highest_ = any_ ? std::max(highest_, number) : number;
    lowest_ = any_ ? std::min(lowest_, number) : number;
    any_ = true;
}

double TapeNumbers::nextMissing() const {
    if (!any_) return 1;
    double last = lowest_;
    if (others_.empty()) {
        while (last + 1 <= kHighest && seen_.test(static_cast<size_t>(last + 1 - kLowest))) last += 1;
        return last + 1;
    }
    std::vector<double> all = others_;
    for (size_t i = 0; i < seen_.size(); ++i)
        if (seen_.test(i)) all.push_back(static_cast<double>(i) + kLowest);
    std::sort(all.begin(), all.end());
    // Duplicates and fractions below the next step are passed over: 1, 1.5, 2, 4 gives 3.
    for (double number : all)
        if (number == last + 1) last = number;
        else if (number > last + 1) break;
    return last + 1;
}

TapeNumbers scanTapeNumbers(WorkArea& area) {
    TapeNumbers numbers;
    area.eachShown(area.fieldIndex("TNUM"), [&](std::string_view stored) { numbers.add(storedNumber(stored)); });
    return numbers;
}

}  // namespace mq

// The tape numbers a video table shows, as a set: the highest in use and the
// next missing one ("Quik Info", F1).
#pragma once
#include <bitset>
#include <vector>

#include "services/table.h"

namespace mq {

class TapeNumbers {
public:
    void add(double number);
    // The last number in number order; 0 when there is none.
    double highest() const { return any_ ? highest_ : 0; }
    // From the lowest number on, each number that is one more than the last
    // moves the scan on; the next missing number is one past where it stops.
    double nextMissing() const;

private:
    // A four-place number field holds whole numbers from -999 to 9999, kept
    // in a bitmap; anything else another program may have stored there goes
    // to a list of its own.
    static constexpr double kLowest = -999, kHighest = 9999;
    std::bitset<11000> seen_;
    std::vector<double> others_;
    double highest_ = 0, lowest_ = 0;
    bool any_ = false;
};

// The TNUM of every record the area shows (filter and skip-erased honoured),
// read in record order: the order does not change the answer.
TapeNumbers scanTapeNumbers(WorkArea& area);

}  // namespace mq

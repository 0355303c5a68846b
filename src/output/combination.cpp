/*
 * Collects conditions and connectors in step, then turns them into a filter that holds its own
 * copy of the tests.
 */
#include "output/combination.h"

#include "app/video_text.h"

namespace mq {

void Combination::dropPendingConnector() {
    // A settled list has one connector fewer than conditions; equal counts mean the last one is
    // still waiting.
    if (connectors_.size() >= conditions_.size() && !connectors_.empty()) connectors_.pop_back();
}

void Combination::add(std::string field, std::string entry) {
    conditions_.push_back({std::move(field), std::move(entry)});
}

Filter Combination::filter(const WorkArea& table) const {
    struct Test {
        int field;
        std::string entry;
        bool orNext;  // an "or" follows: this test ends its run
    };
    std::vector<Test> tests;
    for (size_t i = 0; i < conditions_.size(); ++i) {
        // The last condition has no connector after it, so its index is checked before connectors_
        // is read.
        const bool orNext = i + 1 == conditions_.size() || connectors_[i] == Connector::Or;
        tests.push_back({table.fieldIndex(conditions_[i].field), conditions_[i].entry, orNext});
    }
    return [tests](const WorkArea& area) {
        bool run = true;  // every test of the run so far passed
        for (const Test& test : tests) {
            run = run && beginsWithAZ(area.strView(test.field), test.entry);
            // For "A and B or C", a failed A spoils B too, then C starts afresh.
            if (test.orNext) {
                if (run) return true;
                run = true;
            }
        }
        return false;
    };
}

}  // namespace mq

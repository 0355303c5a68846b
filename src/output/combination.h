// A combined condition as data: up to four (field, entry) conditions, each a
// prefix test, joined by "and" and "or", with "and" binding tighter. The
// entries are literal text; nothing the user typed is ever evaluated.
#pragma once
#include <string>
#include <vector>

#include "services/table.h"

namespace mq {

enum class Connector { And, Or };

class Combination {
public:
    // A connector waits for the condition that follows it.
    void connect(Connector connector) { connectors_.push_back(connector); }
    // Drops a connector that no condition followed.
    void dropPendingConnector();
    // entry: upper-cased (a to z), trailing blanks stripped.
    void add(std::string field, std::string entry);
    bool empty() const { return conditions_.empty(); }
    size_t size() const { return conditions_.size(); }

    // The record filter for a table: a record passes when every condition of
    // at least one run joined by "and" passes. A condition passes when the
    // field, upper-cased with its trailing blanks kept, begins with the entry.
    Filter filter(const WorkArea& table) const;

private:
    struct Condition {
        std::string field, entry;
    };
    std::vector<Condition> conditions_;
    std::vector<Connector> connectors_;  // connectors_[i] comes before conditions_[i + 1]
};

}  // namespace mq

#include "search/find_filters.h"

#include <string>

#include "app/video_text.h"

namespace mq {

namespace {

const std::string* searchText(const State& st) { return std::get_if<std::string>(&st.SELECTN); }

}  // namespace

Filter occursIn(State& st, const std::vector<std::string_view>& fields) {
    std::vector<int> numbers;
    for (std::string_view name : fields) numbers.push_back(st.main().fieldIndex(name));
    return [&st, numbers](const WorkArea& area) {
        const std::string* value = searchText(st);
        if (!value) return false;
        for (int field : numbers)
            if (containsAZ(area.strView(field), *value)) return true;
        return false;
    };
}

Filter codeIs(State& st, std::string_view field) {
    const int number = st.main().fieldIndex(field);
    return [&st, number](const WorkArea& area) {
        const std::string* value = searchText(st);
        return value && area.strView(number).substr(0, 2) == *value;
    };
}

Filter tapeNumberIs(State& st) {
    return [&st](const WorkArea& area) {
        const double* value = std::get_if<double>(&st.SELECTN);
        return value && area.num("TNUM") == *value;
    };
}

}  // namespace mq

// The searches' in-place text tests, against upper-casing copies and searching them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/video_text.h"

namespace mq {
namespace {

struct MatchCase {
    const char* text;
    const char* needle;
    bool contains, beginsWith;
};

TEST(TextMatch, FoldsOnlyAToZ) {
    const std::vector<MatchCase> cases = {
        {"The Green Mountain", "MOUNT", true, false},
        {"mountain", "MOUNT", true, true},
        {"MoUnT", "MOUNT", true, true},
        {"moun", "MOUNT", false, false},   // shorter than the search text
        {"anything", "", true, true},      // an empty search text matches every title
        {"", "", true, true},
        {"Am\x82lie", "AM\x82LIE", true, true},  // other bytes compare as they are
        {"Am\x82lie", "AM\x90LIE", false, false},
        {"search text in lower case", "text", true, false},  // the search text is folded too
        {"ends with it", "IT", true, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
        EXPECT_EQ(containsAZ(c.text, c.needle), c.contains);
        EXPECT_EQ(beginsWithAZ(c.text, c.needle), c.beginsWith);
    }
}

TEST(TextMatch, AgreesWithSearchingAnUpperCasedCopy) {
    std::mt19937 random(11);
    const std::string alphabet = "aAbBmM \x82\x90";
    auto text = [&](size_t most) {
        std::string s(random() % (most + 1), ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string title = text(12), needle = text(3);
        SCOPED_TRACE(title + " / " + needle);
        EXPECT_EQ(containsAZ(title, needle), upperAZ(title).find(upperAZ(needle)) != std::string::npos);
        EXPECT_EQ(beginsWithAZ(title, needle), upperAZ(title).rfind(upperAZ(needle), 0) == 0);
    }
}

}  // namespace
}  // namespace mq

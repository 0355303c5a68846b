// The one failure handler: a failure raised while it runs is "multiple
// errors", unless the handler has stepped aside for a screen of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/base/failure.h"

namespace mq {
namespace {

class FailureDispatch : public testing::Test {
protected:
    // The handler is shared by the whole program and its lambda refers to locals of the test body,
    // so it must be gone before a later test raises a failure.
    void TearDown() override { setFailureHandler(nullptr); }
    std::vector<std::string> seen;
};

TEST_F(FailureDispatch, AFailureInsideTheHandlerIsMultipleErrorsAndGivesUp) {
    bool inner = true;
    setFailureHandler([&](const Failure& f) {
        seen.push_back(f.info());
        // Only the first call raises another failure; without this check the handler would call
        // itself without end. The inner dispatch gives false although the handler returns true for
        // it.
        if (seen.size() == 1) inner = dispatchFailure({FailureKind::OpenError, "USE", "E:VIDEO.DAT", ""});
        return true;
    });
    EXPECT_TRUE(dispatchFailure({FailureKind::OpenError, "USE", "D:VIDEO.DAT", ""}));
    EXPECT_FALSE(inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"open error", "multiple errors"}));
}

TEST_F(FailureDispatch, AHandlerThatStepsAsideHasTheFailuresInsideHandledAsUsual) {
    bool inner = false;
    setFailureHandler([&](const Failure& f) {
        seen.push_back(f.info());
        if (seen.size() == 1) {
            // Works by scope: the handler counts as stepped aside until this block ends, and as
            // running again right after it.
            const HandlerStepsAside settingsScreen;
            EXPECT_FALSE(handlingFailure());
            inner = dispatchFailure({FailureKind::OpenError, "USE", "E:VIDEO.DAT", ""});
        }
        EXPECT_TRUE(handlingFailure());
        return true;
    });
    EXPECT_TRUE(dispatchFailure({FailureKind::OpenError, "USE", "D:VIDEO.DAT", ""}));
    EXPECT_TRUE(inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"open error", "open error"}));
    EXPECT_FALSE(handlingFailure());
}

}  // namespace
}  // namespace mq

#include "services/base/failure.h"

namespace mq {
namespace {
FailureHandler g_handler;
int g_depth = 0;
}  // namespace

void setFailureHandler(FailureHandler handler) { g_handler = std::move(handler); }

// The scope's handler starts outside any running handler, so a failure
// inside it reaches it as itself, not as "multiple errors".
FailureHandlerScope::FailureHandlerScope(FailureHandler handler) : saved_(std::move(g_handler)), savedDepth_(g_depth) {
    g_handler = std::move(handler);
    g_depth = 0;
}

FailureHandlerScope::~FailureHandlerScope() {
    g_handler = std::move(saved_);
    g_depth = savedDepth_;
}

bool handlingFailure() { return g_depth > 0; }

bool dispatchFailure(const Failure& failure) {
    if (!g_handler) return false;
    if (g_depth > 0) {
        Failure multiple = failure;
        multiple.info = "multiple errors";
        g_handler(multiple);
        return false;
    }
    ++g_depth;
    struct Leave { ~Leave() { --g_depth; } } leave;
    return g_handler(failure);
}

}  // namespace mq

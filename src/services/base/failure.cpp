#include "services/base/failure.h"

namespace mq {

const char* describe(FailureKind kind) {
    switch (kind) {
    case FailureKind::OpenError: return "open error";
    case FailureKind::IndexCorrupted: return "index file corrupted";
    case FailureKind::DatabaseRequired: return "database required";
    case FailureKind::LockRequired: return "lock required";
    case FailureKind::ExclusiveRequired: return "exclusive required";
    case FailureKind::FieldNumericOverflow: return "field numeric overflow";
    case FailureKind::TypeMismatch: return "type mismatch";
    case FailureKind::ExpressionError: return "expression error";
    case FailureKind::ZeroDivide: return "zero divide";
    case FailureKind::SubscriptRange: return "subscript range";
    case FailureKind::UndefinedIdentifier: return "undefined identifier";
    case FailureKind::MissingExternal: return "missing EXTERNAL";
    case FailureKind::NotAnArray: return "not an array";
    case FailureKind::RunError: return "RUN error";
    case FailureKind::PrinterError: return "printer error";
    case FailureKind::DiskFull: return "disk full";
    case FailureKind::OutOfMemory: return "out of memory";
    case FailureKind::MultipleErrors: return "multiple errors";
    }
    return "unknown error";
}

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

HandlerStepsAside::HandlerStepsAside() : depth_(g_depth) { g_depth = 0; }
HandlerStepsAside::~HandlerStepsAside() { g_depth = depth_; }

bool dispatchFailure(const Failure& failure) {
    if (!g_handler) return false;
    if (g_depth > 0) {
        Failure multiple = failure;
        multiple.kind = FailureKind::MultipleErrors;
        g_handler(multiple);
        return false;
    }
    ++g_depth;
    struct Leave { ~Leave() { --g_depth; } } leave;
    return g_handler(failure);
}

}  // namespace mq

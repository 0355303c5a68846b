// Failures of service operations and the one handler the program installs.
//
// A service that fails builds a Failure of a kind (each kind carries the
// system's description text: "open error", "index file corrupted", "printer
// error", ...) and hands it to dispatchFailure(). The program's handler decides: true repeats the
// operation, false gives up (the operation then fails quietly and the caller
// goes on). Until a handler is installed every failure gives up.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace mq {

// What went wrong; the program's handlers are chosen by it.
enum class FailureKind {
    OpenError,
    IndexCorrupted,
    DatabaseRequired,
    LockRequired,
    ExclusiveRequired,
    FieldNumericOverflow,
    TypeMismatch,
    ExpressionError,
    ZeroDivide,
    SubscriptRange,
    UndefinedIdentifier,
    MissingExternal,
    NotAnArray,
    RunError,
    PrinterError,
    DiskFull,
    OutOfMemory,
    MultipleErrors,
};
inline constexpr int kFailureKinds = static_cast<int>(FailureKind::MultipleErrors) + 1;

// The kind's lower-case description: "open error", "printer error", ...
const char* describe(FailureKind kind);

struct Failure {
    FailureKind kind;
    std::string model;    // the operation: "USE", "INDEX", "REPLACE", "PACK", "PRINT", ...
    std::string file;     // file name as the caller gave it, when there is one
    std::string detail;   // anything else worth showing (a field name, an errno text)
    std::string info() const { return describe(kind); }
};

// Thrown inside the services to leave an operation; dispatch catches it.
struct FailureError : std::runtime_error {
    explicit FailureError(Failure f) : std::runtime_error(describe(f.kind)), failure(std::move(f)) {}
    Failure failure;
};

using FailureHandler = std::function<bool(const Failure&)>;
void setFailureHandler(FailureHandler handler);

// A handler of its own for a stretch of code (the help facility keeps the
// failures of its help table away from the program's handlers); the one
// installed before comes back on every way out.
class FailureHandlerScope {
public:
    explicit FailureHandlerScope(FailureHandler handler);
    ~FailureHandlerScope();
    FailureHandlerScope(const FailureHandlerScope&) = delete;
    FailureHandlerScope& operator=(const FailureHandlerScope&) = delete;

private:
    FailureHandler saved_;
    int savedDepth_;
};

// Calls the handler. A failure raised while a handler is already running is a
// "multiple errors" failure: it is handed to the handler with that kind
// instead, and gives up whatever the handler answers.
bool dispatchFailure(const Failure& failure);
bool handlingFailure();  // a handler is running

// While one lives, the running handler counts as finished: a handler that
// hands the user a whole screen of the program (the settings after
// "Create/Change") gets the failures inside it handled as usual, not as
// "multiple errors".
class HandlerStepsAside {
public:
    HandlerStepsAside();
    ~HandlerStepsAside();
    HandlerStepsAside(const HandlerStepsAside&) = delete;
    HandlerStepsAside& operator=(const HandlerStepsAside&) = delete;

private:
    int depth_;
};

// Runs op until it succeeds or the handler gives up; true when it succeeded.
template <class Op>
bool withRetry(Op&& op) {
    for (;;) {
        try {
            op();
            return true;
        } catch (const FailureError& e) {
            if (!dispatchFailure(e.failure)) return false;
        }
    }
}

// Ending the run unwinds to main(), which closes every table and restores the
// terminal. Thrown by the end-program service; never caught elsewhere.
struct EndRun {
    int exitCode = 0;
};

}  // namespace mq

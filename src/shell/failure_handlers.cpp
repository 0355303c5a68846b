#include "shell/failure_handlers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>

#include "app/colour_setup.h"
#include "app/screen_helpers.h"

namespace mq {
namespace {

constexpr int kFailed = 1;  // exit code of a run a failure ended

std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Every handler starts on the screen with row 0 clear.
void startReport() {
    setDevicePrinter(false);
    clearRow(0, 0);
}

// The key wait of the reports: text at row 23, column 0, then the
// acknowledgement on row 24.
int waitKey(const std::string& text) {
    say(23, 0, text);
    return pressAnyKey();
}

// A question on row 0 is its own prompt: it waits for one of its letters
// with the cursor after it, without the acknowledgement line below, and is
// gone once answered, so only one question is ever on the screen.
int askOnRowZero(const std::string& question, const std::string& letters) {
    say(0, 0, question);
    for (;;) {
        setCursor(0, static_cast<int>(question.size()));
        const int k = waitAnyKey();
        if (k > 0 && k < 256 && letters.find(static_cast<char>(k)) != std::string::npos) {
            clearRow(0, 0);
            return k;
        }
    }
}

[[noreturn]] void reportAndEnd(const std::string& text, bool clear) {
    startReport();
    say(0, 0, text);
    waitKey(" ");
    if (clear) clearScreen();
    endRun(kFailed);
}

// Program files lie beside the program and are opened without a drive
// letter or folder; a data file name that happens to contain "USER" (or a
// folder such as /home/user) is not one.
bool isProgramFile(const std::string& name) {
    const bool onDrive = (name.size() >= 2 && name[1] == ':') || name.find_first_of("/\\") != std::string::npos;
    const std::string up = capitals(name);
    return !onDrive && (contains(up, "USER") || contains(up, ".SET") || contains(up, "TUNE.D"));
}

[[noreturn]] void showCorrectedAndEnd(State& st) {
    clearScreen();
    box(12, 0, 15, 79, st.FRAME);
    box(10, 3, 13, 76, st.FRAME);
    sayCentred(11, "Error Corrected, Program Will Now Exit");
    sayCentred(14, "{Restart To Continue}");
    waitKey(" ");
    clearScreen();
    endRun(0);
}

// The drive a file name is on; program files lie on the program's drive.
std::string driveOf(const std::string& file) {
    return capitals(file.size() >= 2 && file[1] == ':' ? file.substr(0, 1) : std::string("C"));
}

// A write the disk refused, or a file that is there but no table: saying
// "Can't Find" would send the user looking for a file that is not lost.
std::string diskProblem(const Failure& f) {
    const std::string drive = driveOf(f.file);
    if (f.kind == FailureKind::DiskFull) return "Disk Full On Drive " + drive + "! Free Some Space,";
    switch (f.error) {
        case ENOSPC:
        case EDQUOT: return "Disk Full On Drive " + drive + "! Free Some Space,";
        case EACCES:
        case EPERM:
        case EROFS: return "Drive " + drive + " Is Write Protected Or Read Only!";
        case EIO: return "Drive " + drive + " Can Not Be Read Or Written!";
        case EBADMSG: return "File " + capitals(f.file) + " Is Empty Or Damaged!";
        default: return {};
    }
}

// proc: the report it belongs to (a full disk, or a file that cannot be
// opened as it should).
bool diskError(const std::string& problem, const char* proc) {
    ProcScope scope{proc};
    startReport();
    const int answer = askOnRowZero(problem + " {R}etry,{A}bort? (R/A)", "RrAa");
    if (answer == 'R' || answer == 'r') return true;
    clearScreen();
    endRun(kFailed);
}

// A whole-file rewrite leaves the old files as they were when the disk
// fills, and is given up; an everyday write (a video being stored) is held
// until there is room again or the user ends the run.
bool isRewrite(const std::string& model) {
    static const std::set<std::string> rewrites = {"PACK", "SORT", "REINDEX", "INDEX", "COPY"};
    return rewrites.count(model) > 0;
}

// The index of the catalogue, as the failure names it: as the program wrote
// it or as its host file.
bool isCatalogueIndex(const State& st, const std::string& file) {
    const std::string given = st.indexPath() + ".NTX";
    const auto host = hostPath(given);
    return capitals(file) == capitals(st.indexPath()) || capitals(file) == capitals(given) ||
           (host && file == host->string());
}

// A table or index failure like the others, and F10 on its notice says so,
// not what the screen it cut short does.
[[noreturn]] void leaveForRebuild(State& st) {
    ProcScope proc{"DB_ERROR"};
    startReport();
    WIN2(st);
    sayCentred(11, "The Catalogue Index Is Damaged!");
    sayCentred(12, "{It Is Built Again From The Videos}");
    setCursor(23, 0);
    pressAnyKey();
    throw BackToMainMenu{};
}

bool isCommand(const std::string& model) {
    return !model.empty() && std::all_of(model.begin(), model.end(), [](unsigned char c) {
        return std::isupper(c) || c == ' ';
    });
}

bool routeFailure(State& st, const Failure& f) {
    const std::string name = currentProc();
    const int line = currentLine();
    const std::string info = f.info();
    switch (f.kind) {
    case FailureKind::TypeMismatch:
    case FailureKind::ExpressionError:
        // A value-yielding operation is an expression; a command is not.
        if (isCommand(f.model)) return MISC_ERROR(st, name, line, info, f.model);
        return EXPR_ERROR(st, name, line, info, f.model);
    case FailureKind::ZeroDivide:
    case FailureKind::SubscriptRange: return EXPR_ERROR(st, name, line, info, f.model);
    case FailureKind::UndefinedIdentifier:
    case FailureKind::MissingExternal:
    case FailureKind::NotAnArray:
        return UNDEF_ERROR(st, name, line, info, f.model, f.detail.empty() ? f.file : f.detail);
    case FailureKind::RunError: return MISC_ERROR(st, name, line, info, f.model);
    case FailureKind::OpenError:
        if (!diskProblem(f).empty()) return diskError(diskProblem(f), "OPEN_ERROR");
        return OPEN_ERROR(st, name, line, info, f.model, f.file);
    case FailureKind::DatabaseRequired:
    case FailureKind::LockRequired:
    case FailureKind::ExclusiveRequired:
    case FailureKind::FieldNumericOverflow: return DB_ERROR(st, name, line, info);
    case FailureKind::IndexCorrupted:
        if (st.choicesRunning > 0 && isCatalogueIndex(st, f.file)) leaveForRebuild(st);
        return DB_ERROR(st, name, line, info);
    case FailureKind::PrinterError: return PRINT_ERROR(st, name, line);
    case FailureKind::DiskFull:
        return isRewrite(f.model) ? DISK_FULL(st, f.file) : diskError(diskProblem(f), "DISK_FULL");
    case FailureKind::OutOfMemory:
    case FailureKind::MultipleErrors: endWithFailure(st, info);
    }
    return MISC_ERROR(st, name, line, info, f.model);
}

}  // namespace

bool EXPR_ERROR(State&, const std::string&, int, const std::string& INFO, const std::string&) {
    ProcScope proc{"EXPR_ERROR"};
    reportAndEnd(capitals(INFO), true);
}

bool MISC_ERROR(State&, const std::string&, int, const std::string& INFO, const std::string&) {
    ProcScope proc{"MISC_ERROR"};
    reportAndEnd(capitals(INFO), true);
}

bool DB_ERROR(State&, const std::string&, int, const std::string& INFO) {
    ProcScope proc{"DB_ERROR"};
    reportAndEnd(capitals(INFO), true);
}

bool UNDEF_ERROR(State&, const std::string&, int, const std::string& INFO, const std::string&,
                 const std::string& _1) {
    ProcScope proc{"UNDEF_ERROR"};
    reportAndEnd(capitals(INFO) + " " + _1, false);
}

bool PRINT_ERROR(State&, const std::string&, int) {
    ProcScope proc{"PRINT_ERROR"};
    startReport();
    const int answer = askOnRowZero("Printer Not Ready!  Retry? (Y/N)", "YyNn");
    if (answer != 'Y' && answer != 'y') {
        clearScreen();
        endRun(kFailed);
    }
    clearRow(0, 0);
    return true;
}

bool OPEN_ERROR(State& st, const std::string&, int, const std::string&, const std::string& MODEL,
                const std::string& _1) {
    ProcScope proc{"OPEN_ERROR"};
    startReport();
    if (st.db.inUse() && MODEL == "USE") return false;
    const std::string file = capitals(_1);
    if (isProgramFile(_1)) {
        WIN2(st);
        sayCentred(11, "Program Files Missing: " + file + " Must Be On Drive With Program!");
        sayCentred(12, "{Correct or Contact Quorvel Software For New Copy!}");
        waitKey("");
        endRun(kFailed);
    }
    switch (askOnRowZero("Can't Find Drive/File(" + file + ")! " + "{R}etry,{A}bort,{C}reate/Change? (R/A/C)",
                         "RrAaCc")) {
        case 'A':
        case 'a':
            clearScreen();
            endRun(kFailed);
        case 'C':
        case 'c':
            WIN2(st);
            sayCentred(11, "Remember To Check Default Data Drive For Accuracy: " + file.substr(0, 2));
            sayCentred(12, "{Enter 'Z' For Data Drive To Create New Files}");
            waitKey("");
            {
                // A drive still not ready on the settings screen asks again.
                const HandlerStepsAside settingsScreen;
                COLOUR(st);
            }
            showCorrectedAndEnd(st);
        default:
            clearRow(0, 0);
            return true;
    }
}

bool DISK_FULL(State& st, const std::string& _1) {
    ProcScope proc{"DISK_FULL"};
    startReport();
    WIN2(st);
    sayCentred(11, "The Disk Is Full! " + capitals(_1) + " Is Left As It Was.");
    sayCentred(12, "{Make Room On The Drive And Try Again}");
    setCursor(23, 0);
    pressAnyKey();
    return false;
}

MenuChoiceRunning::MenuChoiceRunning(State& st) : st_(st) { ++st_.choicesRunning; }
MenuChoiceRunning::~MenuChoiceRunning() { --st_.choicesRunning; }

void endWithFailure(State&, const std::string& INFO) { reportAndEnd(capitals(INFO), true); }

void installFailureHandlers(State& st) {
    setFailureHandler([&st](const Failure& f) { return routeFailure(st, f); });
}

}  // namespace mq

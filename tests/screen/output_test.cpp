#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Output : public ScreenTest {
protected:
    Output() { setPrinterDestination(printerFile()); }
    ~Output() override {
        closePrinter();
        setFailureHandler(nullptr);
    }
    // Failures reported from here on are kept in failures, not handled.
    void collectFailures() {
        setFailureHandler([this](const Failure& f) {
            failures.push_back(f);
            return false;
        });
    }
    std::vector<Failure> failures;
    std::string printerFile() const { return dir.file("PRINTER.PRN"); }
    std::string printed() {
        closePrinter();
        return contents(printerFile());
    }
    TempDir dir;
};

TEST_F(Output, PrintedLinesAreCrLfThenTextAndEjectIsFormFeedCarriageReturn) {
    setConsole(false);
    setPrint(true);
    qout();
    qout("Page");
    qqout("\x1B" "E\x01");
    qout(" ");
    eject();
    setPrint(false);
    qout("screen only");
    EXPECT_EQ(printed(), std::string("\r\n\r\nPage\x1B" "E\x01\r\n \x0C\r"));
    EXPECT_EQ(term().row(1), std::string(80, ' '));  // console off: nothing on the screen
}

TEST_F(Output, AllByteValuesReachThePrinterUnchanged) {
    setPrint(true);
    setConsole(false);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    qqout(all);
    EXPECT_EQ(printed(), all);
}

TEST_F(Output, ThePrinterFileIsAppendedTo) {
    {
        std::ofstream(printerFile(), std::ios::binary) << "old";
    }
    setPrint(true);
    setConsole(false);
    qqout("new");
    EXPECT_EQ(printed(), "oldnew");
}

TEST_F(Output, ConsoleLinesRunLikeATeletype) {
    setCursor(23, 0);
    qout("Press any key to continue...");
    EXPECT_EQ(term().text(24, 0, 28), "Press any key to continue...");
    EXPECT_EQ(term().cursorRow(), 24);
    EXPECT_EQ(term().cursorCol(), 28);
    qqout("!");
    EXPECT_EQ(term().text(24, 28, 1), "!");
}

TEST_F(Output, ConsolePastTheLastRowScrollsTheScreenUp) {
    say(0, 0, "top line");
    say(1, 0, "second line");
    setCursor(24, 0);
    qout("new bottom");
    EXPECT_EQ(term().text(0, 0, 11), "second line");
    EXPECT_EQ(term().text(24, 0, 10), "new bottom");
    EXPECT_EQ(term().text(23, 0, 5), "     ");
}

TEST_F(Output, ConsoleTextWrapsAtTheRightEdge) {
    setCursor(5, 75);
    qqout("abcdefgh");
    EXPECT_EQ(term().text(5, 75, 5), "abcde");
    EXPECT_EQ(term().text(6, 0, 3), "fgh");
}

TEST_F(Output, SayOnThePrinterDeviceMovesThePrintHead) {
    setDevicePrinter(true);
    say(2, 5, "abc");
    say(2, 10, "d");
    say(3, 2, "e");
    say(3, 1, "f");
    say(0, 0, "g");
    setDevicePrinter(false);
    say(0, 0, "screen");
    EXPECT_EQ(printed(), std::string("\r\n\r\n     abc  d\r\n  e\r f\x0C\rg"));
    EXPECT_EQ(term().text(0, 0, 6), "screen");
}

class PrinterFailure : public Output {
protected:
    PrinterFailure() {
        setFailureHandler([this](const Failure& f) {
            failures.push_back(f);
            if (failures.size() == 1) setPrinterDestination(printerFile());  // the printer is switched on
            return answer;
        });
        setPrinterDestination(dir.file("no such dir/PRN"));
        setPrint(true);
        setConsole(false);
    }
    bool answer = true;
};

TEST_F(PrinterFailure, NotReadyCallsTheHandlerAndTrueRetries) {
    qout("line");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].info(), "printer error");
    EXPECT_EQ(failures[0].model, "PRINT");
    EXPECT_EQ(printed(), "\r\nline");
}

TEST_F(PrinterFailure, FalseDropsTheBytes) {
    answer = false;
    qout("lost");
    qout("kept");
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(printed(), "\r\nkept");
}

TEST_F(PrinterFailure, NothingToPrintDoesNotTouchThePrinter) {
    qqout("");
    EXPECT_TRUE(failures.empty());
}

TEST_F(PrinterFailure, TrueOnADestinationThatStaysBrokenAsksAgain) {
    setFailureHandler([this](const Failure& f) {
        failures.push_back(f);
        return failures.size() < 3;
    });
    qout("never");
    EXPECT_EQ(failures.size(), 3u);
}

// A batch hands its lines over when it ends, at an eject and when printing
// is switched off; a printer failure shows there and Retry writes them all.
TEST_F(Output, PrintBatchHoldsTheLinesUntilAnEjectThePrintSwitchOrItsEnd) {
    setConsole(false);
    setPrint(true);
    {
        const PrintBatch batch;
        qout("one");
        EXPECT_EQ(contents(printerFile()), "");
        eject();
        EXPECT_EQ(contents(printerFile()), "\r\none\x0C\r");
        qout("two");
        setPrint(false);
        EXPECT_EQ(contents(printerFile()), "\r\none\x0C\r\r\ntwo");
        setPrint(true);
        qout("three");
    }
    EXPECT_EQ(contents(printerFile()), "\r\none\x0C\r\r\ntwo\r\nthree");
    qout("four");  // outside a batch at once
    EXPECT_EQ(contents(printerFile()), "\r\none\x0C\r\r\ntwo\r\nthree\r\nfour");
}

TEST_F(PrinterFailure, InABatchTheFailureShowsWhenTheLinesAreHandedOver) {
    {
        const PrintBatch batch;
        qout("held");
        qout("back");
        EXPECT_TRUE(failures.empty());
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(printed(), "\r\nheld\r\nback");
}

TEST_F(PrinterFailure, ABatchLeftByAnExceptionAsksNoHandler) {
    try {
        const PrintBatch batch;
        qout("lost with the run");
        throw EndRun{1};
    } catch (const EndRun&) {
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(Output, PipedDestinationGetsTheBytes) {
    setPrinterDestination("|cat > '" + dir.file("piped") + "'");
    setPrint(true);
    setConsole(false);
    qout("through a pipe");
    eject();
    closePrinter();
    EXPECT_EQ(contents(dir.file("piped")), "\r\nthrough a pipe\x0C\r");
}

// A command such as lp submits its input as a job when the input ends: each
// run is its own job, handed over as the run ends, and a command that fails
// is reported.
TEST_F(Output, APipedRunIsGivenToTheCommandAsTheRunEnds) {
    collectFailures();
    setPrint(true);
    setConsole(false);
    for (int run = 1; run <= 2; ++run) {
        setPrinterDestination("|wc -c > '" + dir.file("job" + std::to_string(run)) + "'");
        {
            const PrintRunScope scope("Listing");
            qqout(std::string(static_cast<size_t>(run) * 5, 'x'));
        }
        EXPECT_EQ(contents(dir.file("job" + std::to_string(run))), std::to_string(run * 5) + "\n");
    }
    EXPECT_TRUE(failures.empty());

    setPrinterDestination("|cat > /dev/null; exit 3");
    {
        const PrintRunScope scope("Listing");
        qqout("refused");
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].info(), "printer error");
    EXPECT_NE(failures[0].detail.find("status 3"), std::string::npos) << failures[0].detail;
}

// What a print command says (lp's "request id is ...", a shell's "not
// found") stays off the program's terminal, where it would write over the
// screen; when the command fails, the failure tells what it said.
TEST_F(Output, APrintCommandSaysNothingOnTheTerminal) {
    collectFailures();
    setPrint(true);
    setConsole(false);
    const std::string terminal = dir.file("terminal");
    const int kept[2] = {::dup(1), ::dup(2)};
    const int shown = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(shown, 1);
    ::dup2(shown, 2);
    for (const char* command :
         {"|cat > /dev/null; echo request id is lp-1", "|cat > /dev/null; echo no such printer >&2; exit 1"}) {
        setPrinterDestination(command);
        const PrintRunScope scope("Listing");
        qqout("x");
    }
    ::dup2(kept[0], 1);
    ::dup2(kept[1], 2);
    for (const int fd : {kept[0], kept[1], shown}) ::close(fd);
    EXPECT_EQ(contents(terminal), "");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].detail.find("no such printer"), std::string::npos) << failures[0].detail;
}

// Whether SIGPIPE is ignored in a process, from its status.
bool pipeSignalIgnored(const std::string& status) {
    const size_t at = status.find("SigIgn:");
    return at != std::string::npos && (std::stoull(status.substr(at + 7), nullptr, 16) >> (SIGPIPE - 1) & 1) != 0;
}

// A command that stops reading is a printer error, not the end of the
// program; the runs leave SIGPIPE as they found it, for the print commands
// and every program started later.
TEST_F(Output, ACommandThatStopsReadingFailsTheRunAndSigpipeIsLeftAlone) {
    struct sigaction byDefault {}, kept {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGPIPE, &byDefault, &kept);
    collectFailures();
    setPrint(true);
    setConsole(false);
    for (int run = 0; run < 3; ++run) {
        setPrinterDestination("|exit 0");
        const PrintRunScope scope("Listing");
        qqout(std::string(1 << 20, 'x'));  // more than a pipe holds: the write meets the closed end
    }
    EXPECT_EQ(failures.size(), 3u);
    for (const Failure& f : failures) EXPECT_EQ(f.info(), "printer error");
    // The command reads what it is given: one that ended first would make
    // the write meet a closed pipe.
    setPrinterDestination("|cat /proc/self/status > '" + dir.file("status") + "'; cat > /dev/null");
    {
        const PrintRunScope scope("Listing");
        qqout("x");
    }
    EXPECT_EQ(failures.size(), 3u);
    EXPECT_FALSE(pipeSignalIgnored(contents(dir.file("status")))) << "in the print command";
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "in the program";
    sigaction(SIGPIPE, &kept, nullptr);
}

class PrinterEnvironment : public Output {
protected:
    PrinterEnvironment() {
        setPrinterDestination({});
        setenv("MOVIQUARIUM_HOME", dir.path().c_str(), 1);
        setPrint(true);
        setConsole(false);
    }
    ~PrinterEnvironment() override {
        closePrinter();
        unsetenv("MOVIQUARIUM_HOME");
        unsetenv("MOVIQUARIUM_PRINTER");
    }
};

TEST_F(PrinterEnvironment, DefaultIsPrinterPrnInTheProgramDirectory) {
    qqout("default");
    EXPECT_EQ(printed(), "default");
}

TEST_F(PrinterEnvironment, MoviquariumPrinterNamesTheDestination) {
    setenv("MOVIQUARIUM_PRINTER", dir.file("lpt1").c_str(), 1);
    qqout("named");
    closePrinter();
    EXPECT_EQ(contents(dir.file("lpt1")), "named");
}

}  // namespace
}  // namespace mq::test

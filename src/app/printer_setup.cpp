#include "app/printer_setup.h"

#include <cctype>
#include <charconv>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"

namespace mq {
namespace {

struct CodeField {
    int row;
    const char* label;
    const char* field;
    std::string State::*variable;
};

// In the order they are edited.
const CodeField kCodes[] = {
    {15, "12 cpi:          ", "ELITE", &State::CPI},   {16, "10 cpi:          ", "PICA", &State::CPII},
    {17, "Enlarged:        ", "DW", &State::DDW},      {18, "Double High/Wide:", "DH", &State::DDH},
    {19, "Condensed:       ", "CONDEN", &State::CCPI},
};

bool letterOrBlank(char c) { return c == ' ' || std::isalpha(static_cast<unsigned char>(c)); }

void copyCodes(State& st, const WorkArea& settings) {
    for (const CodeField& c : kCodes) st.*c.variable = settings.str(c.field).substr(0, 1);
}

// Codes that are not letters are edited as their decimal numbers.
void showAsNumbers(WorkArea& settings) {
    for (const CodeField& c : kCodes) {
        const char code = settings.str(c.field)[0];
        if (!letterOrBlank(code)) settings.replace(c.field, std::to_string(static_cast<unsigned char>(code)));
    }
}

void drawScreen(State& st) {
    for (int row = 2; row <= 5; ++row) say(row, 77, rep(219, 2));
    say(6, 29, rep(219, 50));
    for (int row : {3, 2, 4}) say(row, 29, std::string(47, ' '));
    say(2, 29, "Enter Either Number Or Letter For Code Required");
    say(3, 29, "        ie 12 CPI: = 77 or 12 CPI = m          ");
    say(4, 41, "F10=Help    PageDown=Done");
    box(14, 19, 20, 41, st.FRAME);
    for (int row = 15; row <= 20; ++row) say(row, 42, rep(219, 2));
    say(6, 29, rep(219, 50));
    for (int row = 15; row <= 19; ++row) say(row, 20, std::string(20, ' '));
    say(14, 23, "}Printer SetUp{");
    say(21, 20, rep(219, 24));
}

// The first field whose text stores no code, or nullptr.
const CodeField* refusedCode(const WorkArea& settings) {
    for (const CodeField& c : kCodes)
        if (!typedCode(settings.str(c.field))) return &c;
    return nullptr;
}

void storeAsCharacters(WorkArea& settings) {
    // Without a double high/wide code the enlarged code serves for it; one
    // typed as 32 is the blank code the user asked for.
    const bool noDoubleCode = settings.str("DH")[0] == ' ';
    for (const CodeField& c : kCodes) {
        const std::string text = settings.str(c.field);
        if (!letterOrBlank(text[0])) settings.replace(c.field, std::string(1, *typedCode(text)));
    }
    if (noDoubleCode) settings.replace("DH", settings.str("DW"));
}

}  // namespace

std::optional<char> typedCode(const std::string& text) {
    const std::string code = trimRight(text);
    if (code.empty()) return ' ';
    if (code.find_first_not_of("0123456789") == std::string::npos) {
        // A field of another program's PRINT.SET may be wider than three
        // digits: a number too large for an int is above 255 all the same.
        int number = 0;
        const auto read = std::from_chars(code.data(), code.data() + code.size(), number);
        if (read.ec != std::errc() || number > 255) return std::nullopt;
        return static_cast<char>(number);
    }
    if (code.size() == 1) return code[0];
    return std::nullopt;
}

void PRINT(State& st) {
    ProcScope proc{"PRINT"};
    WorkArea& settings = st.main();
    useSettingsRecord(settings, "PRINT.SET");
    copyCodes(st, settings);
    showAsNumbers(settings);
    setStatusLine(false);
    // Every way out of the screen stores the codes; one that stores no code
    // is said and edited again.
    for (;;) {
        drawScreen(st);
        for (const CodeField& c : kCodes) {
            say(c.row, 20, c.label);
            addGet(c.row, 38, c.field, fieldBinding(st, c.field));
        }
        read();
        copyCodes(st, settings);
        const CodeField* refused = refusedCode(settings);
        if (!refused) break;
        const ScreenImage screen = saveScreen();
        WIN2(st);
        sayCentred(11, trimRight(refused->label) + " " + trimRight(settings.str(refused->field)) +
                           " Is No Printer Code!");
        sayCentred(12, "{Enter A Letter, A Mark Or A Number From 0 To 255}");
        pressAnyKey();
        restoreScreen(screen);
    }
    storeAsCharacters(settings);
    copyCodes(st, settings);
}

}  // namespace mq

// Printer streams built from the ESC/P commands, as the program sends them,
// and the readers that check a rendering: poppler's pdfinfo and
// pdftotext -bbox for the PDF, cairo's PNG loader for the pictures.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mq::test {

// ESC/P pieces.
std::string esc(char command, std::string parameters = {});
std::string escByte(char command, int parameter);  // ESC command n
inline const std::string kEject = "\x0C\x0D";
// A printed line as the program sends it: CR LF, then the text.
inline std::string line(const std::string& text = {}) { return "\r\n" + text; }

// The Listing page heading (nine lines) with "W" as the double size code and
// "M" as the 12-pitch code, and a video line of 80 positions.
std::string listingHeading(int page);
std::string listingLine(int tape, const std::string& title, const std::string& star);
// n videos titled "Title1", "Title2", ...: whole pages of 51 and their
// notice "Moviquarium - end of page"; the run's final eject included.
std::string listingRun(int videos);

// Runs and words read back.
struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // points
};
PdfInfo pdfInfo(const std::filesystem::path& pdf);

struct PdfWord {
    int page = 0;  // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
    // The printed line it stands on (from 0 at the top edge, 1/6 in each)
    // and its character column at the given pitch, from column 0 of the head.
    int line() const;
    int column(double charactersPerInch, double leftInches = 0.25) const;
};
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);
std::vector<PdfWord> wordsOf(const std::vector<PdfWord>& words, const std::string& text);
std::string pdfText(const std::filesystem::path& pdf);  // pdftotext of the whole file

// A PNG page: size and the box of the dark pixels inside a region.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when nothing is inked
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
class PngPage {
public:
    explicit PngPage(const std::filesystem::path& png);
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned pixel(int x, int y) const;  // 0xRRGGBB
    bool dark(int x, int y) const;
    Ink ink(int left, int top, int right, int bottom) const;
    // Rows where at least that fraction of the pixels from left to right are dark.
    std::vector<int> darkRows(int left, int right, double fraction) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned> pixels_;
};

}  // namespace mq::test

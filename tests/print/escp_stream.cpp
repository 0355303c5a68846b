#include "escp_stream.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <stdexcept>

#include "support/child_process.h"

namespace mq::test {
namespace {

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string unescapeXml(std::string text) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (auto [entity, plain] : entities)
        for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
    return text;
}

}  // namespace

std::string esc(char command, std::string parameters) { return std::string("\x1B") + command + parameters; }
std::string escByte(char command, int parameter) { return esc(command, std::string(1, char(parameter))); }

std::string listingHeading(int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%10d", page);
    return line() + line() + line() + line() + line("Page" + std::string(number) + escByte('W', 1) +
                                                    "   Moviquarium Listing" + escByte('W', 0) + esc('M')) +
           line("As Of:12/20/26") + line(" ") +
           line("Tape# Start R  C               Title                           Star") + line(" ");
}

std::string listingLine(int tape, const std::string& title, const std::string& star) {
    char text[96];
    std::snprintf(text, sizeof text, "%4d  %4d  PG DR  %-30.30s %-30.30s", tape, 1, title.c_str(), star.c_str());
    return line(text);
}

std::string listingRun(int videos) {
    std::string run = listingHeading(1);
    int count = 8, page = 1;
    for (int video = 1; video <= videos; ++video) {
        run += listingLine(video, "Title" + std::to_string(video), "Star" + std::to_string(video));
        if (++count < 59 && video < videos) continue;
        for (; count <= 59; ++count) run += line(" ");
        run += line("Moviquarium - end of page");
        if (video < videos) {
            run += kEject + listingHeading(++page);
            count = 8;
        }
    }
    return run + kEject;
}

PdfInfo pdfInfo(const std::filesystem::path& pdf) {
    const std::string out = shellOutput("pdfinfo " + quoted(pdf));
    PdfInfo info;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.width = std::stod(m[1]);
        info.height = std::stod(m[2]);
    }
    return info;
}

int PdfWord::line() const { return int(std::floor(yMax / 12 - 0.5)); }
int PdfWord::column(double charactersPerInch, double leftInches) const {
    return int(std::lround((xMin / 72 - leftInches) * charactersPerInch));
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    const std::string out = shellOutput("pdftotext -bbox " + quoted(pdf) + " -");
    std::vector<PdfWord> words;
    const std::regex tag(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), unescapeXml(m[5])});
    }
    return words;
}

std::vector<PdfWord> wordsOf(const std::vector<PdfWord>& words, const std::string& text) {
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text) found.push_back(w);
    return found;
}

std::string pdfText(const std::filesystem::path& pdf) { return shellOutput("pdftotext " + quoted(pdf) + " -"); }

PngPage::PngPage(const std::filesystem::path& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        throw std::runtime_error("cannot read " + png.string());
    }
    cairo_surface_flush(image);
    width_ = cairo_image_surface_get_width(image);
    height_ = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    pixels_.resize(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[size_t(y) * width_ + x] = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF;
    cairo_surface_destroy(image);
}

unsigned PngPage::pixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

bool PngPage::dark(int x, int y) const {
    const unsigned p = pixel(x, y);
    return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
}

Ink PngPage::ink(int left, int top, int right, int bottom) const {
    Ink box{right + 1, bottom + 1, left - 1, top - 1};
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (dark(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

std::vector<int> PngPage::darkRows(int left, int right, double fraction) const {
    std::vector<int> rows;
    for (int y = 0; y < height_; ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x) count += dark(x, y);
        if (count >= fraction * (right - left + 1)) rows.push_back(y);
    }
    return rows;
}

}  // namespace mq::test

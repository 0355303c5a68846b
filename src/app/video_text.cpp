#include "app/video_text.h"

#include <cmath>
#include <cstdio>

namespace mq {

std::string num4(double number) {
    std::string digits = std::to_string(static_cast<long long>(std::trunc(number)));
    if (digits.size() > 4) return "****";
    return std::string(4 - digits.size(), ' ') + digits;
}

std::string upperAZ(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

constexpr char foldAZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalAZ(const char* text, std::string_view needle) {
    for (size_t k = 0; k < needle.size(); ++k)
        if (foldAZ(text[k]) != foldAZ(needle[k])) return false;
    return true;
}

}  // namespace

bool containsAZ(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return false;
    if (needle.empty()) return true;
    const char first = foldAZ(needle[0]);
    const size_t last = text.size() - needle.size();
    for (size_t at = 0; at <= last; ++at)
        if (foldAZ(text[at]) == first && equalAZ(text.data() + at, needle)) return true;
    return false;
}

bool beginsWithAZ(std::string_view text, std::string_view entry) {
    return entry.size() <= text.size() && equalAZ(text.data(), entry);
}

std::string trimRight(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool isYes(std::string_view answer) { return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y'); }

Binding textVariable(std::string& variable) {
    return Binding{[&variable]() -> Value { return variable; },
                   [&variable](const Value& value) {
                       if (const auto* text = std::get_if<std::string>(&value)) variable = *text;
                   }};
}

Binding numberVariable(double& variable) {
    return Binding{[&variable]() -> Value { return variable; },
                   [&variable](const Value& value) {
                       if (const auto* number = std::get_if<double>(&value)) variable = *number;
                   }};
}


std::string padRight(std::string_view text, size_t width) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

std::string mmddyy(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);
    return text;
}

}  // namespace mq

/*
 * Turns stored text into numbers and lists of fields, and reads the clock. Both split functions
 * share one loop and differ only in whether a piece of length zero is kept.
 */
#include "core/TextFields.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace textfields {

int parseInt(const std::string& text, std::size_t* index, int base) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, base);
    // Text without a leading number gives value 0 and index 0, so the index is what tells it from
    // a real "0", where one character is consumed.
    if (index) *index = static_cast<std::size_t>(end - begin);
    // Where long has 64 bits, "3000000000" fits in it and is clamped to INT_MAX here.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float parseFloat(const std::string& text, std::size_t* index) {
    const char* begin = text.c_str();
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    if (index) *index = static_cast<std::size_t>(end - begin);
    return value;
}

namespace {

/// The pieces between delimiters, walking from the start; `keepEmpty` decides whether a delimiter right at
/// the current position adds an empty piece. A trailing delimiter never adds one.
std::vector<std::string> splitAt(const std::string& text, char delimiter, bool keepEmpty) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) at = text.size();
        // "a,,b," gives "a", "", "b" when empty pieces are kept and "a", "b" when not; the last
        // comma moves start to the end of the text, which ends the loop.
        if (keepEmpty || at > start) out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> splitKeepingEmpty(const std::string& text, char delimiter) {
    return splitAt(text, delimiter, true);
}

std::vector<std::string> splitDroppingEmpty(const std::string& text, char delimiter) {
    return splitAt(text, delimiter, false);
}

long nowSeconds() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace textfields

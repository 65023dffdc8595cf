/*
 * Converts between text and floating-point numbers by one of two routes chosen at compile time:
 * std::from_chars and std::to_chars where the library supports them for floating point, otherwise
 * strtod and snprintf. The second route is compiled in both cases. Its writer depends on its
 * reader, printing with rising precision until the text reads back as the same value. Both readers
 * return nothing unless the entire text is one number in range.
 */
#include "engine/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace number_text {
namespace {

// strtod would also take leading space, a '+' and hexadecimal, which std::from_chars refuses.
bool startsLikeFromChars(std::string_view text) {
    // Drops one minus sign at most, so "-" leaves nothing and "--5" still starts with a sign; both
    // are refused.
    std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    if (digits.empty()) return false;
    const char first = digits.front();
    const bool digitOrPoint = (first >= '0' && first <= '9') || first == '.';
    // Only the first letter is tested; strtod and the end check in the caller settle whether the
    // word is really "inf" or "nan".
    const bool word = first == 'i' || first == 'I' || first == 'n' || first == 'N';
    const bool hex = digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    return (digitOrPoint || word) && !hex;
}

// Tries each precision up to the one that always round-trips (17 digits for double, 9 for float).
template <typename Number>
std::string shortestByPrintf(Number number, int maxDigits) {
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(number));
        std::optional<double> back = parseDoubleByStrtod(buffer);
        // Comparing as Number lets the float 0.1f stop at "0.1". Rounding up can overflow, as the
        // largest double does at one digit ("2e+308"); the read then fails and the loop goes on.
        // NaN never equals itself, so it runs through every precision and still yields its text.
        if (back && static_cast<Number>(*back) == number) break;
    }
    return buffer;
}

}  // namespace

std::optional<double> parseDoubleByStrtod(std::string_view text) {
    if (!startsLikeFromChars(text)) return std::nullopt;
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    // strtod sets errno on failure but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const double number = std::strtod(copy.c_str(), &end);
    // ERANGE also flags a subnormal result, which std::from_chars takes; only overflow and underflow to zero
    // are out of range.
    const bool outOfRange = errno == ERANGE && (std::isinf(number) || number == 0.0);
    // The end check refuses trailing characters such as the x in "1.5x", and a zero byte inside
    // the text, since size() counts past it.
    if (outOfRange || end != copy.c_str() + copy.size()) return std::nullopt;
    return number;
}

std::string shortestTextByPrintf(double number) {
    return shortestByPrintf(number, 17);
}

std::string shortestTextByPrintf(float number) {
    return shortestByPrintf(number, 9);
}

}  // namespace number_text

#if defined(__cpp_lib_to_chars)

namespace {

template <typename Number>
std::string shortestByToChars(Number number) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    // std::to_chars writes no terminator, so the string is built from the two pointers.
    return error == std::errc{} ? std::string(buffer, end) : std::string{};
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) {
    double number = 0.0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    // std::from_chars reports success even when it stops early: "12px" would read as 12 without
    // the comparison of stop and end.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return number;
}

std::string shortestText(double number) {
    return shortestByToChars(number);
}

std::string shortestText(float number) {
    return shortestByToChars(number);
}

#else

std::optional<double> parseDouble(std::string_view text) {
    return number_text::parseDoubleByStrtod(text);
}

std::string shortestText(double number) {
    return number_text::shortestTextByPrintf(number);
}

// Kept apart from the double overload, which would write 0.1f as "0.10000000149011612".
std::string shortestText(float number) {
    return number_text::shortestTextByPrintf(number);
}

#endif

}  // namespace engine

#pragma once
// Locale-independent number text: reading a whole text as a number, and the shortest text that reads back.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads all of `text` as a decimal floating-point number, as std::from_chars does: no leading space or '+',
/// no hexadecimal; "inf" and "nan" are taken. Nothing when the text is not a whole number or is out of range.
std::optional<double> parseDouble(std::string_view text);
/// The shortest text that parseDouble() reads back as exactly `number`.
std::string shortestText(double number);
/// The shortest text whose value, taken as a float, is exactly `number`.
std::string shortestText(float number);

namespace number_text {
/// The implementations for a standard library without floating-point std::from_chars and std::to_chars (the
/// browser build's); public so that the desktop tests compare them with the standard ones.
std::optional<double> parseDoubleByStrtod(std::string_view text);
std::string shortestTextByPrintf(double number);
std::string shortestTextByPrintf(float number);
}  // namespace number_text

}  // namespace engine

#pragma once

#include <charconv>

namespace engine {

// std::from_chars / std::to_chars for floating point, where the C++ library has them,
// and an equivalent built on strtod/snprintf where it does not (the browser build's
// library only converts integers). Same contract as the standard functions: no leading
// whitespace or '+', no hexadecimal, "inf"/"nan" accepted; to_chars gives the shortest
// text that reads back to the same value, fixed or scientific, whichever is shorter.
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);
std::from_chars_result numberFromChars(const char* first, const char* last, float& value);
std::to_chars_result numberToChars(char* first, char* last, double value);

// The strtod/snprintf versions themselves, compiled everywhere so they can be checked
// against the standard library where it has one.
namespace portable {
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);
std::to_chars_result numberToChars(char* first, char* last, double value);
} // namespace portable

} // namespace engine

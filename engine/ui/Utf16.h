#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text as UTF-16 code units, the unit labels type out in. Bytes that are not
// valid UTF-8 become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// Back to UTF-8 for a label. A surrogate without its partner (the first half
// of a pair still being typed) encodes as nothing, so no broken glyph is drawn.
std::string toUtf8(std::u16string_view utf16);

} // namespace engine

#pragma once
// Cutting text for log lines without splitting a UTF-8 character: a line
// that ends in half a character reads as garbage in a terminal and as a
// replacement mark in the dump.
#include <string>
#include <string_view>

namespace vp {

// The longest start of `text` of at most `maxBytes` bytes that does not end
// inside a multi-byte character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

// `text` without the pieces of characters that were cut off: a lead byte
// whose continuation bytes are missing, or continuation bytes without their
// lead. Whole characters and every other byte are kept as they are.
std::string WithoutCutCharacters(std::string_view text);

}  // namespace vp

#pragma once
// Pieces of the compact JSON text the library is written in. Records append
// themselves to one string, which is much faster than building a document.
#include <cstdint>
#include <string>
#include <string_view>

// A quoted, escaped string. UTF-8 passes through; quotes, backslashes and
// control characters are escaped; bytes that are not valid UTF-8 become
// U+FFFD, so the text we write always reads back.
void AppendJsonString(std::string& out, std::string_view text);

// The shortest decimal that reads back to the same float, with ".0" added
// when it would otherwise look like an integer (128 -> "128.0"). NaN and
// infinities have no JSON form and are written as 0.0.
void AppendJsonFloat(std::string& out, float value);

void AppendJsonInt(std::string& out, int64_t value);

// The shortest round-trip form std::to_chars(float) gives (the fewest
// characters of fixed or scientific, fixed on a tie), written into buf
// (at least 32 bytes); returns its length. Own code, because not every
// C++ library has the floating-point to_chars.
size_t ShortestFloat(float value, char* buf);

// A JSON number's token to the nearest float; false when it is not one.
bool ParseFloat(std::string_view token, float& out);

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD;
// `replaced` counts them. Valid text comes back unchanged.
std::string ToValidUtf8(std::string_view text, size_t* replaced = nullptr);
bool IsValidUtf8(std::string_view text);

#include "platform/log/Utf8Cut.h"

namespace vp {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length a lead byte announces: 2 to 4, or 0 for a byte that leads
// nothing (ASCII, continuation or a byte UTF-8 never uses).
size_t Announced(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Back up over the continuation bytes of the character the cut falls in,
    // then over its lead when the character does not fit.
    size_t back = 0;
    while (cut > 0 && back < 3 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut, ++back;
    return text.substr(0, cut);
}

std::string WithoutCutCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        if (IsContinuation(c)) {  // the tail of a character whose start is gone
            ++i;
            continue;
        }
        const size_t want = Announced(c);
        size_t have = 1;
        while (have < want && i + have < text.size() && IsContinuation(static_cast<unsigned char>(text[i + have])))
            ++have;
        if (want != 0 && have < want) {  // the head of a character whose end is gone
            i += have;
            continue;
        }
        out.append(text.substr(i, have));
        i += have;
    }
    return out;
}

}  // namespace vp

// Hand-written JSON output for the library records.
#include "core/JsonText.h"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    const size_t left = s.size() - i;
    const auto cont = [&](size_t k) { return (byte(i + k) & 0xC0) == 0x80; };
    // C0 and C1 are left out because they could only begin overlong forms. The length test stands
    // before cont(), which reads s without a bounds check.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
        if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
        if (c == 0xF4 && c1 > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        // Copy the longest run that needs no escaping in one go.
        size_t run = i;
        while (run < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[run]);
            // Bytes from 0x80 up end the run as well, so that each sequence is checked before it
            // is copied.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i >= text.size()) break;

        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t len = Utf8SequenceLength(text, i);
            if (len == 0) {
                // These three bytes are U+FFFD. Only one input byte is skipped, so a cut-off
                // sequence such as E2 82 before a letter gives two replacements and the letter
                // itself is kept.
                out.append("\xEF\xBF\xBD");
                ++i;
            } else {
                out.append(text.data() + i, len);
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(esc, sizeof esc);
            }
        }
        ++i;
    }
    out.push_back('"');
}

size_t ShortestFloat(float value, char* buf) {
    if (!std::isfinite(value)) return size_t(std::snprintf(buf, 32, "%s", value > 0 ? "inf" : value < 0 ? "-inf" : "nan"));
    // Zero is handled apart because it has no leading digit to search for. Its sign is kept, so -0
    // reads back as negative zero.
    if (value == 0.f) return size_t(std::snprintf(buf, 32, "%s", std::signbit(value) ? "-0" : "0"));
    // The fewest significant digits that read back: the C library's correctly
    // rounded %e at rising precision. Just above a power of two the gap below
    // is half the gap above, so the rounded digits may miss while the next
    // digits up read back: those neighbours are tried as well.
    const bool negative = value < 0;
    const double exact = std::fabs(double(value));
    std::string digits;
    int exp10 = 0;
    auto readsBack = [&](const std::string& d, int e) {
        // The digits are read as a whole number with the exponent moved to fit: "125" with
        // exponent 1 becomes 125e-1, which is 12.5.
        const std::string text = d + "e" + std::to_string(e - int(d.size()) + 1);
        return std::strtof(text.c_str(), nullptr) == float(exact);
    };
    // prec counts the digits after the point, so the search runs from one to nine significant
    // digits. Nine are enough for any float, so digits is filled when the loop ends.
    for (int prec = 0; prec < 9 && digits.empty(); ++prec) {
        char sci[32];
        std::snprintf(sci, sizeof sci, "%.*e", prec, exact);
        std::string d;
        const char* p = sci;
        for (; *p && *p != 'e'; ++p)
            if (*p != '.') d.push_back(*p);
        const int e = std::atoi(p + 1);
        if (readsBack(d, e)) {
            digits = d;
            exp10 = e;
            break;
        }
        // The neighbours one unit in the last digit up and down.
        double best = 0;
        // Both neighbours are tried and the one closer to the exact value wins; on equal distance
        // the upper one stays, as it is tried first.
        for (int step : {1, -1}) {
            std::string n = d;
            int ne = e;
            size_t i = n.size();
            while (i-- > 0) {
                // Carry and borrow: a 9 going up turns to 0, a 0 going down turns to 9, and the
                // step moves on to the digit on the left.
                if (step > 0 && n[i] == '9') { n[i] = '0'; continue; }
                if (step < 0 && n[i] == '0') { n[i] = '9'; continue; }
                n[i] = char(n[i] + step);
                break;
            }
            // After a carry out of the first digit, 999 has become 000. Adding the 1 and dropping
            // the last digit gives 100 with the exponent one higher, so the digit count stays the
            // same.
            if (step > 0 && n[0] == '0') {  // 9.99 -> 10.0: one more place
                n.insert(n.begin(), '1');
                n.pop_back();
                ++ne;
            }
            if (n[0] == '0') continue;  // 1.00 -> 0.99: fewer digits, tried before
            if (!readsBack(n, ne)) continue;
            const double off = std::fabs(std::strtod((n + "e" + std::to_string(ne - int(n.size()) + 1)).c_str(), nullptr) - exact);
            if (digits.empty() || off < best) {
                digits = n;
                exp10 = ne;
                best = off;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Trailing zeros are gone by now, so n is the number of digits that matter and decides between
    // the forms below.
    const int n = int(digits.size());

    std::string fixed = negative ? "-" : "";
    if (exp10 >= n - 1) {
        // Whole numbers print every digit of the exact value, as to_chars does.
        char whole[64];
        // For 2^30 the digits found are 10737418, but 1073741824 is printed, not 1073741800. The
        // largest float has 39 digits, which fits.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(value)));
        fixed += whole;
    } else if (exp10 >= 0) {
        // Digits 125 with exponent 1 are split after the second digit: 12.5.
        fixed += digits.substr(0, size_t(exp10 + 1)) + "." + digits.substr(size_t(exp10 + 1));
    } else {
        // Digits 125 with exponent -3 get two zeros after the point: 0.00125.
        fixed += "0." + std::string(size_t(-exp10 - 1), '0') + digits;
    }
    std::string scientific = negative ? "-" : "";
    scientific += digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    scientific += e;
    // 10000 and 1e+04 are equally long, so the fixed form is taken; 100000 loses to 1e+05. As the
    // scientific form has at most 15 characters with its sign, the choice always fits the 32 bytes
    // of buf.
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    std::memcpy(buf, best.data(), best.size());
    buf[best.size()] = 0;
    return best.size();
}

bool ParseFloat(std::string_view token, float& out) {
    if (token.empty()) return false;
    // strtof needs a terminating zero, which a string_view does not promise.
    const std::string text(token);
    char* end = nullptr;
    // strtof sets errno only on failure, so an old ERANGE must be cleared first.
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    // Underflow still gives the nearest float (a subnormal, or zero); overflow none.
    if (end != text.c_str() + text.size() || (errno == ERANGE && std::isinf(v))) return false;
    out = v;
    return true;
}

void AppendJsonFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out.append("0.0");
        return;
    }
    char buf[32];
    const size_t len = ShortestFloat(value, buf);
    out.append(buf, len);
    // An exponent already marks the number as a float, so 1e+05 stays as it is while 128 gets its
    // ".0".
    if (!std::memchr(buf, '.', len) && !std::memchr(buf, 'e', len)) out.append(".0");
}

void AppendJsonInt(std::string& out, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room
    // and its error code needs no check.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, size_t(res.ptr - buf));
}

std::string ToValidUtf8(std::string_view text, size_t* replaced) {
    std::string out;
    // Only a first guess at the size: each replaced byte grows from one byte to three.
    out.reserve(text.size());
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i >= text.size()) break;
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) {
            out.append("\xEF\xBF\xBD");
            ++count;
            ++i;
        } else {
            out.append(text.data() + i, len);
            i += len;
        }
    }
    if (replaced) *replaced = count;
    return out;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

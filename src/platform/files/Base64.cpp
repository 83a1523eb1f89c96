/*
 * Turns bytes into padded base64 text in one pass, three bytes to four characters at a time, with
 * a separate step for a tail of one or two bytes.
 */
#include "platform/files/Base64.h"

namespace vp {

std::string Base64Encode(const uint8_t* data, size_t size) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    if (i < size) {
        // Absent bytes count as zero bits: a lone 0x4D gives TQ==.
        uint32_t v = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0);
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += i + 1 < size ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace vp

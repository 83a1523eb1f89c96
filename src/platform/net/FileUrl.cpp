// file:// address parsing and percent escapes.
#include "platform/net/FileUrl.h"

#include <cctype>
#include <cstring>

namespace vp {
namespace {

// Splits and rebuilds addresses by plain string work, with no general URL parser. FileUrlToPath
// checks the scheme, strips the host and only then decodes escapes; FileUrlFromPath does the
// reverse through PercentEncode. HasScheme is the shared gate, and it also decides in UrlBaseName
// whether '?' and '#' end the path. No state is kept between calls.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

bool HasScheme(const std::string& url, const char* scheme) {
    size_t n = std::strlen(scheme);
    if (url.size() < n + 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return url.compare(n, 3, "://") == 0;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist: "%20" has size 3 and decodes, while a trailing "%2" is copied as
        // it is. Decoded text is not scanned again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string PercentEncode(const std::string& text, bool keepSlash) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a table index from 0 to 15: 0xC3 becomes
        // "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> FileUrlToPath(const std::string& url, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = std::string(why) + ": " + url;
        return std::nullopt;
    };
    if (!HasScheme(url, "file")) return fail("Not a file address");
    std::string rest = url.substr(7);
    // "file://localhost/x" names the same file as "file:///x"; any other
    // host would be a network share, which the app never uses.
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    if (rest.empty() || rest.front() != '/') return fail("File address is not absolute");
    // The app writes file addresses as plain paths, so '?' and '#' are part
    // of the file name rather than a query or fragment.
    std::string path = PercentDecode(rest);
    if (path.find('\0') != std::string::npos) return fail("File address holds a NUL byte");
    return path;
}

std::string FileUrlFromPath(const std::string& path) { return "file://" + PercentEncode(path, true); }

std::string UrlBaseName(const std::string& url) {
    std::string path = url;
    if (!HasScheme(url, "file")) {
        size_t cut = path.find_first_of("?#");
        if (cut != std::string::npos) path.erase(cut);
    }
    size_t slash = path.find_last_of('/');
    // Cut at the slash before decoding, so an escaped slash stays inside the name: "a%2Fb.png"
    // ends as "a/b".
    std::string name = PercentDecode(slash == std::string::npos ? path : path.substr(slash + 1));
    size_t dot = name.find_last_of('.');
    // A leading dot is no extension: ".hidden" stays whole, and "a.tar.gz" loses only ".gz".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace vp

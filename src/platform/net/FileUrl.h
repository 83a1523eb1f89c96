#pragma once
// Conversions between local paths and file:// addresses. The app builds
// file addresses from DataDir paths, and downloaded settings may hold them
// too, so decoding is strict: no host other than "localhost", no NUL bytes.
#include <optional>
#include <string>

namespace vp {

// True when `url` starts with `scheme` + "://", ignoring case.
bool HasScheme(const std::string& url, const char* scheme);

// "file:///a/b%20c.jpg" -> "/a/b c.jpg". nullopt (and a reason in `error`)
// for anything that is not an absolute local file address.
std::optional<std::string> FileUrlToPath(const std::string& url, std::string* error = nullptr);

// "/a/b c.jpg" -> "file:///a/b%20c.jpg"; `path` should be absolute.
std::string FileUrlFromPath(const std::string& path);

// Percent-encodes everything but unreserved characters and, when
// `keepSlash`, '/'.
std::string PercentEncode(const std::string& text, bool keepSlash);

// Decodes %XX escapes; a '%' that starts no valid escape stays as it is.
std::string PercentDecode(const std::string& text);

// The last path segment of an address without query, fragment and
// extension: "https://h/s/Brother_EN.wav?x=1" -> "Brother_EN".
std::string UrlBaseName(const std::string& url);

}  // namespace vp

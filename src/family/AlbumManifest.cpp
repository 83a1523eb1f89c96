/*
 * Checks the bytes of an album manifest and turns them into an AlbumManifest, in two passes over
 * the same text. The first pass feeds an event handler that follows the nesting depth and the
 * current top-level key, and stops at a wrong type or too deep a nesting. Once the format and
 * version are accepted, the second pass gives the text to DataBase::FromJson, which builds the
 * photo records. A refusal comes back as nullopt with a phrase in `error`, so the caller has
 * either a complete manifest or a reason.
 */
#include "family/AlbumManifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "family/Album.h"
#include "platform/log/Utf8Cut.h"

namespace family {
namespace {

using json = nlohmann::json;

// The manifest's own fields at its top level; everything below them is
// only counted, so any nesting costs a counter and never the stack.
class HeaderReader {
public:
    using string_t = json::string_t;

    std::string error;
    bool sawFormat = false, sawVersion = false;
    std::string format;
    int64_t version = 0;

    bool null() { return Scalar("nothing"); }
    bool boolean(bool) { return Scalar("a yes or no"); }
    bool number_integer(json::number_integer_t v) { return Whole(int64_t(v)); }
    bool number_unsigned(json::number_unsigned_t v) {
        // Cast directly, a value above INT64_MAX would turn negative; capped, a huge version is
        // still reported as a huge one.
        return Whole(v > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v));
    }
    bool number_float(json::number_float_t, const string_t&) { return Scalar("a number with a fraction"); }
    bool binary(json::binary_t&) { return Scalar("binary data"); }
    bool string(string_t& v) {
        if (Top() && key_ == "format") {
            sawFormat = true;
            format = v;
            return Done();
        }
        return Scalar("a text");
    }
    bool start_object(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        // Keys of nested objects are passed over, so key_ stays "photos" while its records go by,
        // and a "version" inside a record is not taken for the album's.
        if (Top()) key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return Fail("is not an album (its manifest cannot be read: " + vp::WithoutCutCharacters(ex.what()) + ")");
    }

private:
    // Depth 1 is inside the outermost value, which is an object because Open refuses an outer
    // array.
    bool Top() const { return depth_ == 1; }
    bool Fail(std::string why) {
        // The first reason is kept. The false travels back through the handler and makes sax_parse
        // stop.
        if (error.empty()) error = std::move(why);
        return false;
    }
    bool Done() {
        if (Top()) key_.clear();
        return true;
    }
    // A value at the top level whose key wants another type.
    bool Scalar(const char* what) {
        if (depth_ == 0) return Fail("is not an album (its manifest is not an object)");
        if (!Top()) return true;
        if (key_ == "format") return Fail("is not an album (its \"format\" is " + std::string(what) + ", not a text)");
        if (key_ == "version") return Fail("has a manifest whose \"version\" is " + std::string(what) + ", not a whole number");
        if (key_ == "photos") return Fail("has a manifest whose \"photos\" is " + std::string(what) + ", not a list");
        return Done();
    }
    bool Whole(int64_t v) {
        if (Top() && key_ == "version") {
            sawVersion = true;
            version = v;
            return Done();
        }
        // Covers whole numbers that are not the version, so "format": 5 is refused as "a number"
        // while an unknown top-level number passes.
        return Scalar("a number");
    }
    bool Open(bool object) {
        if (depth_ == 0 && !object) return Fail("is not an album (its manifest is not an object)");
        if (Top()) {
            if (key_ == "format") return Fail("is not an album (its \"format\" is not a text)");
            if (key_ == "version") return Fail("has a manifest whose \"version\" is not a whole number");
            if (key_ == "photos" && object) return Fail("has a manifest whose \"photos\" is not a list");
        }
        // The outermost object counts as level 1, so level 32 is still read and opening level 33
        // is refused.
        if (++depth_ > kMaxManifestDepth)
            return Fail("has a manifest that nests deeper than " + std::to_string(kMaxManifestDepth) + " levels");
        return true;
    }
    bool Close() {
        // The depth drops first, so that closing a list such as "photos" is back at depth 1 when
        // Done clears its key.
        --depth_;
        return Done();
    }

    size_t depth_ = 0;
    std::string key_;
};

}  // namespace

std::optional<AlbumManifest> ReadAlbumManifest(std::string_view text, size_t maxPhotos, std::string& error,
                                               int* version) {
    HeaderReader header;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &header);
    } catch (const std::exception& ex) {  // out of memory, or a parser surprise
        header.error = std::string("is not an album (its manifest cannot be read: ") + ex.what() + ")";
    }
    if (!ok || !header.error.empty()) {
        error = header.error.empty() ? "is not an album (its manifest cannot be read)" : header.error;
        return std::nullopt;
    }
    if (!header.sawFormat || header.format != kAlbumFormat) {
        error = "is not an album (no manifest)";
        return std::nullopt;
    }
    // Handed out before the version check, so the caller learns the number of an album that is
    // then refused. It is clamped to fit an int: 5000000000 becomes 2147483647.
    if (version && header.sawVersion)
        *version = int(std::clamp<int64_t>(header.version, INT32_MIN, INT32_MAX));
    // A missing version is refused as well, and the message gives it as 0.
    if (!header.sawVersion || header.version < 1 || header.version > kAlbumVersion) {
        error = "is an album of version " + std::to_string(header.sawVersion ? header.version : 0) +
                ", this app reads version " + std::to_string(kAlbumVersion);
        return std::nullopt;
    }
    AlbumManifest m;
    m.version = int(header.version);
    LibraryReadReport report;
    std::string why;
    LibraryReadOptions options;
    options.listKey = "photos";
    options.wholePhotos = true;
    auto db = DataBase::FromJson(text, &why, &report, options);
    if (!db) {
        error = "has no readable photo list (" + why + ")";
        return std::nullopt;
    }
    // Counts the records that were read; entries left out are not part of this limit.
    if (db->PhotoIDs.size() > maxPhotos) {
        error = "holds more than " + std::to_string(maxPhotos) + " photos";
        return std::nullopt;
    }
    m.photos = std::move(*db);
    m.refused = report.photosLeftOut;
    m.problems = std::move(report.problems);
    return m;
}

}  // namespace family

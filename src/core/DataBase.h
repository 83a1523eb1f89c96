#pragma once
// The photo library: every photo the child can play, in library order
// (positions 0 to 4 are the built-in photos or the own photos that took
// their places). One JSON text form serves the "DB" preference, the
// downloaded "Data.txt" and the built-in "Data".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PhotoInfo.h"

// What a lenient read had to leave out or repair, one line each, in text
// order, for the caller to log. Empty when the text was read as written.
struct LibraryReadReport {
    std::vector<std::string> problems;
    // The text has no "PhotoIDs" list at all (a text of another shape).
    bool noPhotoList = false;
    // A photo record that did not read whole: `at` is its place in the list
    // read (for one left out, where it would have stood), `id` its id as far
    // as it reads (perhaps not a plain name, or empty), `leftOut` whether it
    // is missing from the list. A caller that has a better copy of the
    // record can put that in its place.
    struct DamagedRecord {
        size_t at = 0;
        std::string id;
        bool leftOut = false;
    };
    std::vector<DamagedRecord> records;
    bool damaged() const { return !problems.empty(); }
};

class DataBase {
public:
    // Whole photo records, despite the name. Other lists (a category's
    // photos, the player's walk) share these records.
    std::vector<PhotoInfoPtr> PhotoIDs;

    DataBase() = default;

    // Compact text, fields in record order, e.g.
    // {"PhotoIDs":[{"PhotoID":"Def_Cat_Family","PhotoCategory":0,...}]}
    std::string ToJson() const;

    // Reads a library text leniently. Key order does not matter, unknown
    // keys are ignored, a missing or wrongly typed value reads as its
    // default (0, false, empty list), numbers may carry a fraction, a number
    // that is not finite (NaN, Infinity, 1e400) reads as its default. Bytes
    // that are not UTF-8 are replaced; a photo or clip whose id is not a
    // plain name (IsPlainId) is left out; when the JSON breaks off, every
    // photo record that reads on its own is kept. Each of these goes into
    // `report`. Only a text from which no photo record can be read at all,
    // or whose top level is not an object, gives nullopt and the reason in
    // `error`; the caller decides what to fall back to and logs. Never throws.
    static std::optional<DataBase> FromJson(std::string_view text, std::string* error = nullptr,
                                            LibraryReadReport* report = nullptr);
};

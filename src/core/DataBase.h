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

class DataBase {
public:
    // Whole photo records, despite the name. Other lists (a category's
    // photos, the player's walk) share these records.
    std::vector<PhotoInfoPtr> PhotoIDs;

    DataBase() = default;

    // Compact text, fields in record order, e.g.
    // {"PhotoIDs":[{"PhotoID":"Def_Cat_Family","PhotoCategory":0,...}]}
    std::string ToJson() const;

    // Reads a library text. Key order does not matter, unknown keys are
    // ignored, a missing or wrongly typed value reads as its default (0,
    // false, "", empty list), numbers may carry a fraction. Text that is not
    // JSON, or whose top level is not an object, gives nullopt and the
    // reason in `error`; the caller decides what to fall back to and logs.
    // Never throws.
    static std::optional<DataBase> FromJson(std::string_view text, std::string* error = nullptr);
};

#pragma once
// The five built-in photos of the library's first places, as fresh records:
// what a deletion puts back when an own photo had taken one of those places.
#include "core/PhotoInfo.h"

namespace browse {
inline constexpr int kBuiltinPlaces = 5;
// A new record equal to the built-in one of place `index` (0..4), or null.
PhotoInfoPtr BuiltinRecord(int index);
}  // namespace browse

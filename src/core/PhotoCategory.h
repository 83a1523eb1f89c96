#pragma once
// The category of a photo. The number is what the library text stores, so the
// values are fixed; `None` alone means "built in, media from BuiltinResources".
#include <cstdint>

enum class PhotoCategory : int32_t {
    None = 0,
    User = 1,
    Animals = 2,
    Toys = 3,
    Clothes = 4,
    Food = 5,
    Colors = 6,
    Body = 7,
    Error = 8,
    Transport = 9,
    Nature = 10,
    Hygiene = 11,
};

// "None", "User", "Animals", ...; "Unknown" for a number outside the table
// (a library text may carry one, and it is kept as read).
const char* PhotoCategoryName(PhotoCategory category);

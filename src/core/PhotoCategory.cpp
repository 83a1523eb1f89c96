// Names of the photo categories, as used in logs and (lower-cased) in
// analytics event names.
#include "core/PhotoCategory.h"

const char* PhotoCategoryName(PhotoCategory category) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a category added without a name here.
    switch (category) {
        case PhotoCategory::None: return "None";
        case PhotoCategory::User: return "User";
        case PhotoCategory::Animals: return "Animals";
        case PhotoCategory::Toys: return "Toys";
        case PhotoCategory::Clothes: return "Clothes";
        case PhotoCategory::Food: return "Food";
        case PhotoCategory::Colors: return "Colors";
        case PhotoCategory::Body: return "Body";
        case PhotoCategory::Error: return "Error";
        case PhotoCategory::Transport: return "Transport";
        case PhotoCategory::Nature: return "Nature";
        case PhotoCategory::Hygiene: return "Hygiene";
    }
    // Reached by a number such as 12: the enum's underlying type is fixed, so that is a valid
    // value without a case.
    return "Unknown";
}

#pragma once
// The pure rules of browsing: which photos of the library a category lists
// for an age band, how the own category narrows the list it hands to the
// player, and the analytics names formed from category names.
#include <optional>
#include <string>

#include "core/DataBase.h"
#include "core/PhotoCategory.h"
#include "core/Static_Val.h"

namespace browse {

// Whether a sample photo made for `photoAge` is shown to age band `age`
// (the preference "Age"). Bands 1 and 3 also see the younger bands' photos;
// 4 and 5 see only their own; any other band sees none.
bool PassesAgeTest(int age, int photoAge);

// The photos of `selected` in library order: samples of that category that
// pass the age test, or, for the own category, the built-in and own photos
// (age plays no part there).
PhotoList ListCategoryPhotos(const DataBase& db, PhotoCategory selected, int age);

// The list the player gets when photo `index` of the own category is tapped:
// only the own photos (positioned on the tapped one) for an own photo, or the
// tapped built-in photo alone. nullopt when `index` is outside the list.
struct PlayerPick {
    PhotoList photos;
    int index = 0;
};
std::optional<PlayerPick> NarrowOwnCategory(const PhotoList& list, int index);

// "Animals" -> "animals".
std::string LowerName(PhotoCategory category);
// The hub's event for a tapped tile: "own_category_click" for User, else
// e.g. "animals_category_click".
std::string CategoryClickEvent(PhotoCategory category);
// The grid's event for a tapped photo: e.g. "food_photo_click", or
// "photo_click_own_category" while the category is User or None.
std::string PhotoClickEvent(PhotoCategory category);

}  // namespace browse

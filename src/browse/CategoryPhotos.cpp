// The list, narrowing and event-name rules of the browsing screens.
#include "browse/CategoryPhotos.h"

#include <algorithm>
#include <cctype>

namespace browse {

// For example, a photo for age 2 passes in band 3 but not in band 4, and band 2 itself falls to
// the default and sees nothing.
bool PassesAgeTest(int age, int photoAge) {
    switch (age) {
        case 1: return photoAge <= 1;
        case 3: return photoAge <= 3;
        case 4: return photoAge == 4;
        case 5: return photoAge == 5;
        default: return false;
    }
}

PhotoList ListCategoryPhotos(const DataBase& db, PhotoCategory selected, int age) {
    PhotoList out;
    for (const auto& p : db.PhotoIDs) {
        // Empty library entries are dropped here, so callers get a list without nulls.
        if (!p) continue;
        // The User exclusion keeps the two tests apart: with User selected only own can hold, so
        // an entry is added once for each place it has in the library.
        bool sample = p->PhotoCategory == selected && p->PhotoCategory != PhotoCategory::User &&
                      PassesAgeTest(age, p->PhotoAge);
        bool own = selected == PhotoCategory::User &&
                   (p->PhotoCategory == PhotoCategory::None || p->PhotoCategory == PhotoCategory::User);
        if (sample || own) out.push_back(p);
    }
    return out;
}

// Expects the list made for User, which holds None and User photos. With entries None, User, None,
// User and index 3, the result is the two User photos with index 1.
std::optional<PlayerPick> NarrowOwnCategory(const PhotoList& list, int index) {
    // The range tests come before the subscript, which must not run on an index outside the list.
    // An empty entry at a valid index also gives nullopt.
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)]) return std::nullopt;
    const PhotoInfoPtr& tapped = list[size_t(index)];
    PlayerPick pick;
    if (tapped->PhotoCategory == PhotoCategory::None) {
        pick.photos = {tapped};
        pick.index = 0;
        return pick;
    }
    // The tapped entry's place among the own photos, counted by position so
    // that a record listed twice still lands on the entry that was tapped.
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        if (!p || p->PhotoCategory != PhotoCategory::User) continue;
        // Read before the push_back, while the size still equals the place the tapped photo is
        // about to take.
        if (i == size_t(index)) pick.index = int(pick.photos.size());
        pick.photos.push_back(p);
    }
    return pick;
}

std::string LowerName(PhotoCategory category) {
    std::string s = PhotoCategoryName(category);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string CategoryClickEvent(PhotoCategory category) {
    if (category == PhotoCategory::User) return "own_category_click";
    return LowerName(category) + "_category_click";
}

std::string PhotoClickEvent(PhotoCategory category) {
    if (category == PhotoCategory::User || category == PhotoCategory::None) return "photo_click_own_category";
    return LowerName(category) + "_photo_click";
}

}  // namespace browse

/*
 * Keeps a fixed table of five photos with their sound clips and positions, and turns one row into
 * a new record on request. The table is built once, on first use, and its row order is the place
 * number, so reordering rows changes which photo a place gets back.
 */
#include "browse/DefaultPhotos.h"

#include <array>
#include <vector>

namespace browse {
namespace {
struct Clip {
    const char* id;
    float x, y;
};
struct Place {
    const char* id;
    std::vector<Clip> clips;
};
const std::array<Place, kBuiltinPlaces>& Places() {
    static const std::array<Place, kBuiltinPlaces> places = {{
        {"Def_Cat_Family", {{"Brother_EN", 128, -176}, {"Mother_EN", 350, 50}}},
        {"Def_Cat_Friend", {{"Carl_EN", -300, 30}, {"Lisa_EN", 280, 30}}},
        {"Def_Cat_Pets", {{"Bird_EN", 250, -180}, {"Cat_EN", -180, -160}}},
        {"Def_Cat_Toys", {{"Blocks_EN", -300, -200}, {"Baloon_EN", 150, 130}, {"Ball_EN", 430, -170}}},
        {"Def_Cat_Food", {{"Apple_EN", -300, -130}, {"Strawberry_EN", 75, -200}, {"Grapes_EN", 280, 75}}},
    }};
    return places;
}
}  // namespace

PhotoInfoPtr BuiltinRecord(int index) {
    // Null means the place has no built-in photo: DeleteButton passes the deleted photo's
    // position, and for position 7 it then inserts nothing.
    if (index < 0 || index >= kBuiltinPlaces) return nullptr;
    const Place& p = Places()[size_t(index)];
    std::vector<AudioInfoPtr> clips;
    for (const Clip& c : p.clips) clips.push_back(std::make_shared<AudioInfo>(c.id, Vector2{c.x, c.y}));
    return std::make_shared<PhotoInfo>(p.id, PhotoCategory::None, 0, clips);
}

}  // namespace browse

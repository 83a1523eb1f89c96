// The pictures each scene shows. The lists only speed things up: a picture
// missing here is learnt when the scene is first built, and one listed but
// not used costs a decode on a worker.
#include "app/SceneAssets.h"

#include <string>
#include <vector>

#include "browse/CategoryPhotos.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/ScenePreparer.h"
#include "platform/prefs/Prefs.h"

namespace app {
namespace {
using List = std::vector<std::string>;

const PhotoCategory kSamples[] = {PhotoCategory::Animals, PhotoCategory::Toys,     PhotoCategory::Food,
                                  PhotoCategory::Colors,  PhotoCategory::Body,     PhotoCategory::Clothes,
                                  PhotoCategory::Transport, PhotoCategory::Nature, PhotoCategory::Hygiene};

bool IsSample(PhotoCategory c) {
    return c != PhotoCategory::User && c != PhotoCategory::None && c != PhotoCategory::Error;
}

List Hub() {
    // The content-pack patcher sits on the hub, hidden until it is needed.
    List l{"ui/bg_hub",     "ui/btn_home",  "ui/btn_ok",   "ui/btn_close",     "ui/panel",
           "ui/mascot_talk", "ui/mascot",   "ui/tile_own_boy", "ui/tile_own_girl", "ui/pack_download",
           "ui/pack_offline", "ui/btn_cancel", "ui/bar_track", "ui/bar_fill"};
    for (PhotoCategory c : kSamples) l.push_back("ui/tile_" + browse::LowerName(c));
    return l;
}

// The grid's frame art, the mascot of a sample category, and the thumbnails
// of the built-in photos it lists (own photos load from the data dir).
List Category() {
    List l{"ui/bg_category", "ui/btn_back", "ui/btn_close", "ui/btn_edit", "ui/btn_plus", "ui/guide_bubble",
           "ui/hint_hand", "ui/thumb_empty", "ui/thumb_frame", "ui/tile_own_boy", "ui/tile_own_girl",
           // The parental gate.
           "ui/btn_answer", "ui/panel"};
    PhotoCategory c = Static_Val::SelectedCategory;
    if (IsSample(c)) l.push_back("ui/mascot_" + browse::LowerName(c));
    if (Static_Val::DB)
        for (auto& p : browse::ListCategoryPhotos(*Static_Val::DB, c, vp::Prefs::GetInt(PrefKeys::Age)))
            if (p && p->IsBuiltin()) l.push_back("Photos/" + p->PhotoID + "_thumb");
    return l;
}

// The player's art and the built-in photos of the three slots (the opened
// one and its neighbours).
List Player() {
    List l{"ui/bg_game", "ui/btn_back", "ui/btn_create_new", "ui/btn_home", "ui/btn_next", "ui/btn_ok",
           "ui/btn_prev", "ui/confetti", "ui/guide_bubble", "ui/panel_completed", "ui/photo_frame",
           "ui/btn_close", "ui/burst_star", "ui/highlight_core", "ui/highlight_glow", "ui/highlight_ring",
           "ui/hint_hand", "ui/mascot", "ui/mascot_talk", "ui/sparkle", "ui/btn_answer", "ui/panel"};
    PhotoCategory c = Static_Val::SelectedCategory;
    if (IsSample(c)) l.push_back("ui/mascot_" + browse::LowerName(c));
    const auto& photos = Static_Val::SelectedCategoryPhotos;
    if (photos && !photos->empty()) {
        int n = int(photos->size());
        int i = Static_Val::LastImage >= 0 && Static_Val::LastImage < n ? Static_Val::LastImage : 0;
        for (int k : {i, (i + n - 1) % n, (i + 1) % n})
            if (auto& p = (*photos)[size_t(k)]; p && p->IsBuiltin()) l.push_back("Photos/" + p->PhotoID);
    }
    return l;
}

}  // namespace

void DeclareSceneAssets() {
    auto& prep = vp::ScenePreparer::Get();
    prep.Declare("Intro", [] { return List{"ui/bg_intro", "ui/logo_icon", "ui/mascot_happy"}; });
    prep.Declare("MainMenu",
                 [] { return List{"ui/bg_menu", "ui/btn_play", "ui/btn_edit", "ui/mascot", "ui/mascot_food"}; });
    prep.Declare("Nupis", Hub);
    prep.Declare("Category", Category);
    prep.Declare("GameScene", Player);
    // Decoded in the background while the scene before them runs.
    prep.Follows("Intro", {"MainMenu", "Nupis"});
    prep.Follows("MainMenu", {"Nupis"});
    prep.Follows("Nupis", {"Category"});
    // The screens' art (about 50 MB of pixels in all) stays once shown; the
    // photos and thumbnails share the cache's budget.
    prep.KeepPicturesUnder("ui/");
}

}  // namespace app

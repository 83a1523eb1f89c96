// The category hub and the category screen, driven through the real "Nupis"
// and "Category" scenes in the headless app.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "browse/CategoryPhotos.h"
#include "kit/PackPanel.h"
#include "content/FirebaseManager.h"
#include "kit/HideBackButton.h"
#include "browse/ImagesView.h"
#include "browse/NupisController.h"
#include "browse/RowController.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "kit/ParentialControl.h"

namespace fs = std::filesystem;
using vp::GameObject;
using vp::Prefs;

namespace {

// Builds a library record with no audio clips. The age band defaults to 0, which the built-in and
// own photos here keep; a sample can carry it too, as F2 does in the Food test.
PhotoInfoPtr Photo(const std::string& id, PhotoCategory category, int age = 0) {
    return std::make_shared<PhotoInfo>(id, category, age, std::vector<AudioInfoPtr>{});
}

// Swaps in a whole new DataBase instead of editing the old one, so nothing from an earlier case
// stays listed. Call it before the Category scene is loaded, since the grid is built from it.
void SetLibrary(std::vector<PhotoInfoPtr> photos) {
    auto db = std::make_shared<DataBase>();
    db->PhotoIDs = std::move(photos);
    Static_Val::DB = db;
}

// A null entry becomes "<null>" rather than being dereferenced, so a hole in a list shows up as a
// readable mismatch in the expectation.
std::vector<std::string> Ids(const PhotoList& list) {
    std::vector<std::string> out;
    for (auto& p : list) out.push_back(p ? p->PhotoID : "<null>");
    return out;
}

// The screen and the player share this list: after Open it holds what the grid lists, and after a
// tap on a thumbnail it holds what was handed to the player. It is dereferenced unchecked, so a
// Category scene must have filled it first.
std::vector<std::string> ListedIds() { return Ids(*Static_Val::SelectedCategoryPhotos); }

// Counts log lines that contain the text, not occurrences, so a line holding it twice adds one.
// Earlier lines count as well unless the test calls Log::Clear() first.
int LogCount(const std::string& text) {
    int n = 0;
    for (auto& l : vp::Log::Lines())
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

// Gives null both when no object has that name and when the object has no Animator. The tests use
// the result directly, so pass names the loaded scene must contain.
vp::Animator* AnimatorOf(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    return o ? o->GetComponent<vp::Animator>() : nullptr;
}

// The five built-in photos of the head of the library.
std::vector<PhotoInfoPtr> Builtins() {
    // The order is relied on below: index 2 is Pets and index 3 is Toys, and own photos are
    // inserted at begin() + 5, right behind these five.
    return {Photo("Def_Cat_Family", PhotoCategory::None), Photo("Def_Cat_Friend", PhotoCategory::None),
            Photo("Def_Cat_Pets", PhotoCategory::None), Photo("Def_Cat_Toys", PhotoCategory::None),
            Photo("Def_Cat_Food", PhotoCategory::None)};
}

}  // namespace

// ---------------------------------------------------------------- the hub

class HubFlow : public FlowFixture {
protected:
    // Set preferences and Static_Val before calling this, because the hub reads them while it
    // starts. The two frames let the start-up code run before anything is checked.
    void OpenHub() {
        Load("Nupis");
        Frames(2);
    }
    // Looks the controller up on each call instead of keeping a pointer, since a scene load
    // replaces the objects. It is null once the app has moved on to a scene without the hub.
    NupisController* Hub() {
        GameObject* o = GameObject::Find("NupisController");
        return o ? o->GetComponent<NupisController>() : nullptr;
    }
    // Writes just the preference that marks a band's pack as downloaded; no pack files are put in
    // place. That is enough for a tile to open.
    void PackPresent(int age) { Prefs::SetString(PrefKeys::ResourcesDownloaded(age), "All"); }
};

TEST_F(HubFlow, NatureAndHygieneAreOnlyOfferedFromAgeBandTwo) {
    struct Case {
        int age;  // 0: no "Age" stored
        bool older;
    };
    const std::vector<Case> cases = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Age " + std::to_string(c.age));
        // The cases share one preference store, so the key is removed first. Otherwise the case
        // for 0 would read an age left behind instead of finding none.
        Prefs::DeleteKey(PrefKeys::Age);
        if (c.age) Prefs::SetInt(PrefKeys::Age, c.age);
        OpenHub();
        for (const char* tile : {"NupiTemplate", "Animal", "Color", "Food", "Body", "Clothes", "Transport", "Toys"})
            EXPECT_TRUE(Active(tile)) << tile;
        EXPECT_EQ(Active("Nature"), c.older);
        EXPECT_EQ(Active("Hygiene"), c.older);
    }
}

TEST_F(HubFlow, StartResetsTheChoiceSlidesTheRowInAndThenHighlightsTheOwnTile) {
    // Stale values as an earlier visit would leave them, so that the None and -1 expected below
    // can come only from the hub's own start.
    Static_Val::SelectedCategory = PhotoCategory::Food;
    Static_Val::LastImage = 4;
    Prefs::SetString(PrefKeys::Username, "Mia");
    OpenHub();
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::None);
    EXPECT_EQ(Static_Val::LastImage, -1);
    EXPECT_EQ(GameObject::Find("NupiTemplate")->GetComponentInChildren<vp::Text>()->text, "Mia");

    GameObject* content = Hub()->Content;
    auto* scroll = Hub()->NupiScroll;
    // Unrestricted until the countdown ends: the offset holds.
    EXPECT_FLOAT_EQ(content->localPosition.x, 1500);
    EXPECT_EQ(scroll->movementType, vp::MovementType::Unrestricted);
    // After 0.2 s the row is still held at 1500; 0.1 s later the countdown is over and the elastic
    // pull begins. The highlight is checked before and after the next 0.35 s, which shows that it
    // follows the release rather than coming with it.
    Step(0.2f);
    EXPECT_FLOAT_EQ(content->localPosition.x, 1500);
    Step(0.1f);
    EXPECT_EQ(scroll->movementType, vp::MovementType::Elastic);
    EXPECT_FLOAT_EQ(scroll->elasticity, 0.25f);
    EXPECT_FALSE(AnimatorOf("NupiTemplate")->IsInState("Click"));
    Step(0.35f);
    EXPECT_TRUE(AnimatorOf("NupiTemplate")->IsInState("Click"));
    // The row has slid in: its left edge rests on the view's left edge.
    Step(2.f);
    // localPosition is the middle of the row, so half its width is taken off to get the left edge.
    // The view is centred on 0, which puts its own left edge at -960. The tolerance of 2 allows
    // for the elastic motion still settling.
    float left = content->localPosition.x - content->size.x / 2;
    EXPECT_NEAR(left, -960, 2);
}

TEST_F(HubFlow, MissingPackOpensThePatcherWithoutAnEventAndTheHubStaysUsable) {
    // Band 3 is stored but no pack is marked for it, so the tap on Animal has to end in the
    // patcher. The choice is still recorded as Animals, while Loading stays false and the tile
    // does not animate, which leaves the hub free for another tap.
    Prefs::SetInt(PrefKeys::Age, 3);
    OpenHub();
    Tap("Animal");
    EXPECT_TRUE(Active("FirebasePatcher"));
    EXPECT_TRUE(Active("QuestionPanel"));
    ASSERT_NE(FirebaseManager::Instance(), nullptr);
    // The patcher's singleton must be the very object the hub refers to, not a second copy created
    // on demand.
    EXPECT_EQ(FirebaseManager::Instance()->gameObject(), Hub()->FirebasePatcher);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::Animals);
    EXPECT_FALSE(Hub()->Loading);
    EXPECT_FALSE(AnimatorOf("Animal")->IsInState("Click"));

    Step(0.5f);  // the card pops in
    Tap("LaterButton");
    EXPECT_FALSE(Active("FirebasePatcher"));
    EXPECT_EQ(Events(), std::vector<std::string>{"file_downloading_dialogue_later"});
    Step(0.4f);  // a tap right after the close would end with it
    Tap("NupiTemplate");
    EXPECT_EQ(Events().back(), "own_category_click");
    // The scene changes about one second after an accepted tap, as the double-tap test measures,
    // so 1.1 s is just enough to see the new scene.
    Step(1.1f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::User);
}

TEST_F(HubFlow, OwnTileNeverAsksForThePack) {
    // No pack is marked for band 4, so a sample tile would open the patcher here. The own tile
    // starts loading at once and logs its click.
    Prefs::SetInt(PrefKeys::Age, 4);
    OpenHub();
    Tap("NupiTemplate");
    EXPECT_FALSE(Active("FirebasePatcher"));
    EXPECT_EQ(Events(), std::vector<std::string>{"own_category_click"});
    EXPECT_TRUE(Hub()->Loading);
}

TEST_F(HubFlow, PackKeyIsPerAgeBand) {
    struct Case {
        int age;
        int packBand;
        bool opens;
    };
    // A pack serves only the band it was stored for: with Age 4 and the pack of band 3 the patcher
    // opens, while Age 3 with the same pack goes ahead. In the last case 0 is really stored as the
    // age and is matched with the key for band 0.
    const std::vector<Case> cases = {{3, 3, true}, {4, 3, false}, {1, 5, false}, {5, 5, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Age " + std::to_string(c.age) + ", pack of band " + std::to_string(c.packBand));
        // Removes the pack marks of every band the cases use. A mark left from the case before,
        // such as band 3, could otherwise open a tile that should ask.
        for (int band : {0, 1, 3, 4, 5}) Prefs::DeleteKey(PrefKeys::ResourcesDownloaded(band));
        Prefs::SetInt(PrefKeys::Age, c.age);
        PackPresent(c.packBand);
        OpenHub();
        // Events pile up over the loop, so each case compares with the count taken before its tap:
        // one more when the tile opens, none when the patcher does.
        size_t before = Events().size();
        Tap("Toys");
        EXPECT_EQ(Active("FirebasePatcher"), !c.opens);
        EXPECT_EQ(Events().size() - before, c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(Events().back(), "toys_category_click");
        }
    }
}

TEST_F(HubFlow, DoubleTapLogsTwiceButAnimatesAndChangesSceneOnce) {
    Prefs::SetInt(PrefKeys::Age, 1);
    PackPresent(1);
    OpenHub();
    Tap("Animal");
    float first = vp::Time::time();
    auto* animator = AnimatorOf("Animal");
    EXPECT_TRUE(animator->IsInState("Click"));
    Tap("Animal");
    // The second tap must not leave the trigger armed, or the click animation would play again as
    // soon as the first one ended. The event is logged for both taps all the same.
    EXPECT_FALSE(animator->IsTriggerSet("Click"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"animals_category_click", "animals_category_click"}));

    while (vp::World::Get().ActiveSceneName() == "Nupis" && vp::Time::time() - first < 2) Frames(1);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    // The time was taken right after the first tap, so a delay restarted by the second tap would
    // show here as a late change. The loop above gives up after two seconds, so a scene that never
    // changes fails instead of hanging.
    EXPECT_NEAR(vp::Time::time() - first, 1.0, 0.05);
    // Runs on past the point where a second pending load would have fired, so that the count of
    // one below really means the scene was loaded once.
    Step(1.5f);
    EXPECT_EQ(LogCount("Scene loaded: Category"), 1);
}

TEST_F(HubFlow, SecondTileWhilePendingLogsItsEventButTheFirstChoiceStands) {
    Prefs::SetInt(PrefKeys::Age, 5);
    PackPresent(5);
    OpenHub();
    Tap("Food");
    // Comes while the Food choice is still waiting for its scene change. The tap is logged, yet it
    // neither animates its tile nor replaces the selected category.
    Tap("Hygiene");
    EXPECT_EQ(Events(), (std::vector<std::string>{"food_category_click", "hygiene_category_click"}));
    EXPECT_FALSE(AnimatorOf("Hygiene")->IsInState("Click"));
    Step(1.1f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::Food);
}

TEST_F(HubFlow, OwnTileArtFollowsTheStoredGender) {
    // An empty gender falls back to the girl's art, so the tile has a picture even before a gender
    // was chosen.
    for (auto [gender, art] : std::vector<std::pair<std::string, std::string>>{
             {"Boy", "ui/tile_own_boy"}, {"Girl", "ui/tile_own_girl"}, {"", "ui/tile_own_girl"}}) {
        SCOPED_TRACE("Gender '" + gender + "'");
        Prefs::SetString(PrefKeys::Gender, gender);
        OpenHub();
        auto* img = GameObject::Find("NupiTemplate")->GetComponentInChildren<vp::ImageView>();
        ASSERT_TRUE(img && img->texture);
        EXPECT_EQ(img->texture->name(), art);
    }
}

// ---------------------------------------------------------------- the category screen

class CategoryFlow : public FlowFixture {
protected:
    // The category has to be set before the load, because the screen picks its photos while it
    // starts. A library or a preference the test depends on must be in place by then as well.
    void Open(PhotoCategory category) {
        Static_Val::SelectedCategory = category;
        Load("Category");
        Frames(2);
    }
    ImagesView* View() {
        GameObject* o = GameObject::Find("ImagesView");
        return o ? o->GetComponent<ImagesView>() : nullptr;
    }
    GameObject* Content() { return View()->Content; }
    // Rows of the grid that are not on their way out.
    std::vector<GameObject*> Rows() {
        std::vector<GameObject*> rows;
        for (auto& ch : Content()->children())
            if (!ch->destroyed()) rows.push_back(ch.get());
        return rows;
    }
    // A destroyed slot can still hang in the child list for a while, so it is skipped; counting
    // the raw children could report a trimmed row as full.
    int Slots(GameObject* row) {
        int n = 0;
        for (auto& ch : row->children())
            if (!ch->destroyed()) ++n;
        return n;
    }
    // Own photos with thumbnails under the data dir.
    PhotoInfoPtr Own(const std::string& id) {
        // Writes a real thumbnail and returns the record, but does not add it to the library; the
        // caller decides its place. Use Photo() with the User category instead to get an own photo
        // whose file is missing.
        MakeJpeg(dataDir_ + "/Photos/" + id + "_thumb.jpg", 440, 248);
        return Photo(id, PhotoCategory::User);
    }
};

TEST_F(CategoryFlow, SampleCategoryListsByAgeBand) {
    SetLibrary({Photo("Def_Cat_Family", PhotoCategory::None), Photo("A1", PhotoCategory::Animals, 1),
                Photo("F1", PhotoCategory::Food, 1), Photo("A3", PhotoCategory::Animals, 3),
                Photo("A4", PhotoCategory::Animals, 4), Photo("A5", PhotoCategory::Animals, 5),
                Photo("Own", PhotoCategory::User), Photo("A1b", PhotoCategory::Animals, 1)});
    struct Case {
        int age;  // 0: no "Age" stored
        std::vector<std::string> listed;
    };
    // Band 3 also takes in the photos of band 1, while 4 and 5 list just their own. Band 2 and a
    // missing age find nothing in this library. The order is the library's, not sorted by age: for
    // Age 3 the result is A1, A3, A1b.
    const std::vector<Case> cases = {
        {1, {"A1", "A1b"}}, {3, {"A1", "A3", "A1b"}}, {4, {"A4"}}, {5, {"A5"}}, {2, {}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Age " + std::to_string(c.age));
        Prefs::DeleteKey(PrefKeys::Age);
        if (c.age) Prefs::SetInt(PrefKeys::Age, c.age);
        Open(PhotoCategory::Animals);
        EXPECT_EQ(ListedIds(), c.listed);
        for (const auto& id : c.listed) EXPECT_TRUE(Active(id)) << id;
    }
}

TEST_F(CategoryFlow, OwnCategoryListsBuiltinAndOwnPhotosButNeverSamples) {
    auto lib = Builtins();
    // Own photos go straight behind the five built-in ones and the samples after them, so the
    // expected list also proves that library order is kept. The age is varied below to show that
    // it has no effect on this category.
    lib.insert(lib.begin() + 5, {Own("PI2"), Own("PI1")});
    lib.push_back(Photo("A1", PhotoCategory::Animals, 1));
    lib.push_back(Photo("T4", PhotoCategory::Toys, 4));
    SetLibrary(lib);
    for (int age : {0, 1, 4}) {
        SCOPED_TRACE("Age " + std::to_string(age));
        Prefs::SetInt(PrefKeys::Age, age);
        Open(PhotoCategory::User);
        EXPECT_EQ(ListedIds(), (std::vector<std::string>{"Def_Cat_Family", "Def_Cat_Friend", "Def_Cat_Pets",
                                                         "Def_Cat_Toys", "Def_Cat_Food", "PI2", "PI1"}));
        // Only tiles of photos that are not built in are kept for edit mode.
        ASSERT_EQ(View()->Images.size(), 2u);
        EXPECT_EQ(View()->Images[0]->name, "PI2");
        // Opening the own category sets the flag that later lets the recorder show its way back
        // here; HideBackButtonFlow below covers the other end.
        EXPECT_TRUE(Static_Val::EnableRecodBackButton);
    }
}

TEST_F(CategoryFlow, RowsOfThreeWithTheLastRowTrimmed) {
    struct Case {
        int photos;
        std::vector<int> slotsPerRow;
    };
    // Seven photos need three rows, two full ones and a last one cut to a single slot. Six fill
    // two rows exactly, with no empty third row, and an empty category builds no row at all.
    const std::vector<Case> cases = {{7, {3, 3, 1}}, {6, {3, 3}}, {5, {3, 2}}, {1, {1}}, {0, {}}};
    Prefs::SetInt(PrefKeys::Age, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.photos) + " photos");
        std::vector<PhotoInfoPtr> lib;
        for (int i = 0; i < c.photos; ++i) lib.push_back(Photo("C" + std::to_string(i), PhotoCategory::Colors, 1));
        SetLibrary(lib);
        Open(PhotoCategory::Colors);
        auto rows = Rows();
        ASSERT_EQ(rows.size(), c.slotsPerRow.size());
        EXPECT_EQ(View()->rowCount(), int(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(Slots(rows[r]), c.slotsPerRow[r]) << "row " << r;
        if (!rows.empty()) {
            // Filled slots carry their photo's name; the empty ones are gone.
            GameObject* last = rows.back();
            // Holds for a full last row too: its slots were renamed after their photos, whereas in
            // a short row the unused slots were destroyed. Either way no slot keeps its template
            // name.
            EXPECT_EQ(last->FindChild("Recent_2"), nullptr);
            EXPECT_EQ(last->FindChild("Recent_3"), nullptr);
            // The row's own references to the trimmed slots read as gone.
            auto* rc = last->GetComponent<RowController>();
            ASSERT_NE(rc, nullptr);
            // With seven photos the last row has one, so slot 0 reads as complete and slots 1 and
            // 2 do not. Code that walks a row has to ask this before it uses a slot.
            for (int k = 0; k < RowController::kSlots; ++k)
                EXPECT_EQ(rc->SlotComplete(k), k < c.slotsPerRow.back()) << "slot " << k;
            // Rows stack from the top of the content, first row highest.
            for (size_t r = 1; r < rows.size(); ++r)
                EXPECT_LT(rows[r]->localPosition.y, rows[r - 1]->localPosition.y);
        }
    }
}

TEST_F(CategoryFlow, GridSlidesUpIntoPlaceAndATallGridScrollsFromItsFirstRow) {
    std::vector<PhotoInfoPtr> lib;
    // Thirteen photos make five rows, enough for the grid to be taller than the view, which the
    // last check confirms.
    for (int i = 0; i < 13; ++i) lib.push_back(Photo("B" + std::to_string(i), PhotoCategory::Body, 3));
    SetLibrary(lib);
    Prefs::SetInt(PrefKeys::Age, 3);
    Static_Val::SelectedCategory = PhotoCategory::Body;
    // Loads the scene directly and runs one frame, not the two of Open(), to catch the grid close
    // to its starting place, before the release to elastic movement.
    Load("Category");
    Frames(1);
    auto* scroll = View()->gameObject()->GetComponent<vp::ScrollRect>();
    EXPECT_EQ(scroll->movementType, vp::MovementType::Unrestricted);
    // The position is that of the middle, so half the height is added to get the top edge. The
    // same sum is done after the slide, and both are compared with the view's top.
    float startTop = Content()->localPosition.y + Content()->size.y / 2;
    Step(0.2f);
    EXPECT_EQ(scroll->movementType, vp::MovementType::Elastic);
    Step(2.5f);
    float top = Content()->localPosition.y + Content()->size.y / 2;
    float viewTop = View()->gameObject()->size.y / 2;
    EXPECT_LT(startTop, viewTop - 500);  // it started well below
    EXPECT_NEAR(top, viewTop, 2);        // and rests with its top row at the top
    EXPECT_GT(Content()->size.y, View()->gameObject()->size.y);
}

TEST_F(CategoryFlow, TappingAnOwnPhotoHandsThePlayerTheOwnPhotosAtTheTappedPlace) {
    auto lib = Builtins();
    // In the grid PInew stands at index 5, behind two built-in photos, PIover and two more
    // built-in ones. The list for the player leaves the built-in ones out, so the index must be
    // worked out again: PIover 0, PInew 1, PIold 2.
    lib[2] = Own("PIover");  // recorded over a built-in place
    lib.insert(lib.begin() + 5, {Own("PInew"), Own("PIold")});
    SetLibrary(lib);
    Open(PhotoCategory::User);
    // Lets the grid finish sliding in, so the tap lands on the thumbnail where it comes to rest.
    Step(1.5f);
    Tap("PInew");
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"PIover", "PInew", "PIold"}));
    EXPECT_EQ(Static_Val::LastImage, 1);
    EXPECT_EQ(Static_Val::SelectedDefPhoto, nullptr);
    EXPECT_EQ(Events(), std::vector<std::string>{"photo_click_own_category"});
    EXPECT_TRUE(LogHas("Scene loaded: GameScene") || LogHas("GameScene"));
}

TEST_F(CategoryFlow, TappingABuiltinPhotoInTheOwnCategoryHandsOverThatPhotoAlone) {
    auto lib = Builtins();
    lib.insert(lib.begin() + 5, Own("PI1"));
    SetLibrary(lib);
    Open(PhotoCategory::User);
    Step(1.5f);
    Tap("Def_Cat_Toys");
    EXPECT_EQ(ListedIds(), std::vector<std::string>{"Def_Cat_Toys"});
    EXPECT_EQ(Static_Val::LastImage, 0);
    ASSERT_NE(Static_Val::SelectedDefPhoto, nullptr);
    // Compares the pointers, so the player must get the library's own record and not a copy. The
    // own photo went in at index 5, which leaves Toys at index 3.
    EXPECT_EQ(Static_Val::SelectedDefPhoto, lib[3]);
    EXPECT_EQ(Events(), std::vector<std::string>{"photo_click_own_category"});
}

TEST_F(CategoryFlow, TappingASamplePhotoPassesTheWholeListAndNoBuiltinPhoto) {
    Prefs::SetInt(PrefKeys::Age, 1);
    SetLibrary({Photo("F1", PhotoCategory::Food, 1), Photo("F2", PhotoCategory::Food, 0),
                Photo("F3", PhotoCategory::Food, 1)});
    // Were this left in place, the player could take a sample for a built-in photo. It has to be
    // gone as soon as the screen opens, so it is checked before the tap as well as after.
    Static_Val::SelectedDefPhoto = Photo("Def_Cat_Food", PhotoCategory::None);  // left from an earlier visit
    Open(PhotoCategory::Food);
    EXPECT_EQ(Static_Val::SelectedDefPhoto, nullptr);
    Step(1.5f);
    Tap("F2");
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"F1", "F2", "F3"}));
    EXPECT_EQ(Static_Val::LastImage, 1);
    EXPECT_EQ(Static_Val::SelectedDefPhoto, nullptr);
    EXPECT_EQ(Events(), std::vector<std::string>{"food_photo_click"});
}

TEST_F(CategoryFlow, FormedEventNames) {
    using browse::CategoryClickEvent;
    using browse::PhotoClickEvent;
    const std::vector<std::tuple<PhotoCategory, std::string, std::string>> cases = {
        {PhotoCategory::Animals, "animals_category_click", "animals_photo_click"},
        {PhotoCategory::Colors, "colors_category_click", "colors_photo_click"},
        {PhotoCategory::Transport, "transport_category_click", "transport_photo_click"},
        {PhotoCategory::Hygiene, "hygiene_category_click", "hygiene_photo_click"},
        {PhotoCategory::User, "own_category_click", "photo_click_own_category"},
        {PhotoCategory::None, "none_category_click", "photo_click_own_category"},
    };
    // User and None share one photo event but differ in the hub event. The photo event of the own
    // category also puts its words in another order than the samples do, so it cannot be formed by
    // the same pattern.
    for (auto& [category, hub, grid] : cases) {
        EXPECT_EQ(CategoryClickEvent(category), hub);
        EXPECT_EQ(PhotoClickEvent(category), grid);
    }
}

TEST_F(CategoryFlow, FirstVisitHintShowsOnceAndAThumbnailTapHidesIt) {
    SetLibrary(Builtins());
    // Opening a sample category must neither show the hint nor store its key, or the hint would be
    // used up before the first visit to the own category.
    Open(PhotoCategory::Animals);
    EXPECT_FALSE(Active("UserDirection"));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::UserDirectionCategory));

    Open(PhotoCategory::User);
    EXPECT_TRUE(Active("UserDirection"));
    // The key is stored when the hint appears, not when it is dismissed, so leaving without a tap
    // would use it up too.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UserDirectionCategory), 1);
    EXPECT_TRUE(AnimatorOf("UserDirection")->IsInState("Show"));
    Step(1.5f);
    Tap("Def_Cat_Pets");
    EXPECT_FALSE(Active("UserDirection"));

    Open(PhotoCategory::User);
    EXPECT_FALSE(Active("UserDirection"));
}

TEST_F(CategoryFlow, BrokenThumbnailsAreLoggedAndTheRestOfTheGridBuilds) {
    // Three ways to fail beside two good pictures: a built-in photo without a picture, an own
    // photo without a file, and an own file that cannot be decoded. The first failure comes at the
    // head of the list, so the later tiles prove that the build goes on.
    auto lib = std::vector<PhotoInfoPtr>{Photo("Def_Gone", PhotoCategory::None), Photo("Def_Cat_Pets", PhotoCategory::None),
                                         Own("PIgood"), Photo("PImissing", PhotoCategory::User),
                                         Photo("PIcorrupt", PhotoCategory::User)};
    fs::create_directories(dataDir_ + "/Photos");
    std::ofstream(dataDir_ + "/Photos/PIcorrupt_thumb.jpg") << "not a picture at all";
    SetLibrary(lib);
    Open(PhotoCategory::User);
    Step(0.5f);
    const std::string base = "Failed to load texture url:";
    EXPECT_TRUE(LogHas(base + "/Photos/Def_Gone_thumb.jpg"));
    EXPECT_TRUE(LogHas(base + "file://" + dataDir_ + "/Photos/PImissing_thumb.jpg"));
    EXPECT_TRUE(LogHas(base + "file://" + dataDir_ + "/Photos/PIcorrupt_thumb.jpg"));
    EXPECT_FALSE(LogHas(base + "file://" + dataDir_ + "/Photos/PIgood_thumb.jpg"));
    for (const char* id : {"Def_Gone", "Def_Cat_Pets", "PIgood", "PImissing", "PIcorrupt"}) EXPECT_TRUE(Active(id)) << id;
    // Gives null when the Photo child is missing or switched off as well as when it has no
    // texture, so a failed picture may be hidden in any of these ways. The tile around it must
    // stay active.
    auto picture = [](const std::string& id) {
        GameObject* p = GameObject::Find(id)->FindChild("Photo");
        return p && p->activeSelf() ? p->GetComponent<vp::ImageView>()->texture : nullptr;
    };
    EXPECT_NE(picture("PIgood"), nullptr);
    EXPECT_NE(picture("Def_Cat_Pets"), nullptr);
    EXPECT_EQ(picture("PImissing"), nullptr);
    EXPECT_EQ(picture("PIcorrupt"), nullptr);
    EXPECT_EQ(picture("Def_Gone"), nullptr);
}

// A thumbnail file far larger than its slot (364 x 216) is decoded at the
// smallest eighth that fills the slot, not at its full size.
TEST_F(CategoryFlow, ALargeThumbnailIsDecodedAtAboutItsSlotSize) {
    auto big = Own("PIbig");
    // Overwrites the small thumbnail that Own() has just written under the same name.
    MakeJpeg(dataDir_ + "/Photos/PIbig_thumb.jpg", 4000, 2250);
    SetLibrary({big});
    Open(PhotoCategory::User);
    Step(0.5f);
    GameObject* p = GameObject::Find("PIbig")->FindChild("Photo");
    ASSERT_TRUE(p && p->activeSelf());
    auto tex = p->GetComponent<vp::ImageView>()->texture;
    ASSERT_NE(tex, nullptr);
    // One eighth of 4000 x 2250 is 500 x 281.25, with the height rounded up to 282. Both sides
    // still cover the slot of 364 x 216, so no larger step is needed.
    EXPECT_EQ(tex->width(), 500);
    EXPECT_EQ(tex->height(), 282);
}

TEST_F(CategoryFlow, ThumbnailFitsItsSlotKeepingTheAspect) {
    // An empty library is enough, since the slots are made by hand below and passed straight to
    // SetCanvasSize.
    SetLibrary({});
    Open(PhotoCategory::User);
    struct Case {
        int w, h;
        float outW, outH;
    };
    // The slot's picture is 364 x 216.
    const std::vector<Case> cases = {
        {728, 216, 364, 108},   // wide and large: width limits
        {182, 54, 364, 108},    // wide and small: scaled up to the width
        {100, 400, 54, 216},    // tall and large: height limits
        {50, 100, 108, 216},    // tall and small: scaled up to the height
        {364, 216, 364, 216},   // exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GameObject* slot = GameObject::Create("Slot");
        auto* frame = GameObject::Create("Frame", slot)->AddComponent<vp::ImageView>();
        frame->gameObject()->size = {400, 250};
        auto* mask = GameObject::Create("Mask", slot)->AddComponent<vp::ImageView>();
        mask->gameObject()->size = {364, 216};
        auto* zone = GameObject::Create("Photo", mask->gameObject())->AddComponent<vp::ImageView>();
        zone->gameObject()->size = {364, 216};
        vp::Image img;
        img.width = c.w;
        img.height = c.h;
        img.rgba.assign(size_t(c.w) * c.h * 4, 255);
        auto tex = vp::Texture::FromImage(std::move(img));
        // The scale is the smaller of 364 / width and 216 / height. For 100 x 400 these are 3.64
        // and 0.54, so the picture becomes 54 x 216; for 182 x 54 they are 2 and 4, which gives
        // 364 x 108.
        ImagesView::SetCanvasSize(frame, mask, zone, *tex);
        EXPECT_NEAR(zone->gameObject()->size.x, c.outW, 0.01);
        EXPECT_NEAR(zone->gameObject()->size.y, c.outH, 0.01);
        // The mask shrinks to the picture so that no bare strip shows beside it, while the frame
        // keeps its full width.
        EXPECT_EQ(mask->gameObject()->size.x, zone->gameObject()->size.x);
        EXPECT_EQ(mask->gameObject()->size.y, zone->gameObject()->size.y);
        EXPECT_EQ(frame->gameObject()->size.x, 400);
        GameObject::Destroy(slot);
    }
}

// In edit mode no photo opens in the player: a built-in one opens nothing,
// an own one opens in the recorder to be changed.
TEST_F(CategoryFlow, EditModeBuildsTheGridWithoutOpeningHandlers) {
    auto lib = Builtins();
    lib.insert(lib.begin() + 5, Own("PI1"));
    SetLibrary(lib);
    // Must be set before the scene opens, because the grid decides while it is built what a tap on
    // each tile will do.
    Static_Val::EditMode = true;
    Open(PhotoCategory::User);
    Step(1.5f);
    Tap("Def_Cat_Food");
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_TRUE(Events().empty());
    Tap("PI1");
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
    EXPECT_EQ(Events(), std::vector<std::string>{"edit_saved_photo"});
    // The index stays unset because the photo went to the recorder and not to the player. Edit
    // mode outlives this change of scene, unlike the way back to the hub.
    EXPECT_EQ(Static_Val::LastImage, -1);
    EXPECT_TRUE(Static_Val::EditMode);
}

TEST_F(CategoryFlow, IncompleteRowTemplateStopsTheBuildWithAWarning) {
    SetLibrary(Builtins());
    Open(PhotoCategory::User);
    ImagesView* view = View();
    // A row whose third slot lacks its references.
    view->Row_Template = [](GameObject* parent) {
        GameObject* row = GameObject::Create("Row", parent);
        auto* rc = row->AddComponent<RowController>();
        // Wires two slots where a row needs three, so the third photo is the first without a
        // place.
        for (int i = 0; i < 2; ++i) {
            GameObject* tile = GameObject::Create("Slot" + std::to_string(i), row);
            rc->AddSlot(tile, GameObject::Create("Frame", tile)->AddComponent<vp::ImageView>(),
                        GameObject::Create("Mask", tile)->AddComponent<vp::ImageView>(),
                        GameObject::Create("Photo", tile)->AddComponent<vp::ImageView>());
        }
        return row;
    };
    vp::Log::Clear();
    // One warning, although three photos are left over, shows that the build stops at the first
    // bad slot instead of trying the rest. The log was cleared just before, so the scene's own
    // build does not count.
    view->LoadAllImages();
    EXPECT_EQ(LogCount("Missing Object Referance !"), 1);
    Frames(1);  // the row's own check when it starts
    EXPECT_EQ(LogCount("Missing Object Referance !"), 2);
    EXPECT_TRUE(Active("Def_Cat_Family"));
    EXPECT_TRUE(Active("Def_Cat_Friend"));
    EXPECT_FALSE(Active("Def_Cat_Pets"));
}

TEST_F(CategoryFlow, LeadingTileIsTheMascotOrTheOwnTile) {
    SetLibrary(Builtins());
    Open(PhotoCategory::Transport);
    ASSERT_TRUE(Active("Mascot"));
    EXPECT_FALSE(Active("OwnTile"));
    EXPECT_EQ(Static_Val::LastImage, -1);
    // The mascot is decoration: it plays its click animation but logs nothing and opens nothing.
    Tap("Mascot");
    EXPECT_TRUE(AnimatorOf("Mascot")->IsInState("Click"));
    EXPECT_TRUE(Events().empty());

    Prefs::SetString(PrefKeys::Username, "Tom");
    Prefs::SetString(PrefKeys::Gender, "Boy");
    Open(PhotoCategory::User);
    ASSERT_TRUE(Active("OwnTile"));
    EXPECT_FALSE(Active("Mascot"));
    EXPECT_TRUE(Active("Plus"));
    EXPECT_EQ(GameObject::Find("OwnTile")->FindChild("Name")->GetComponent<vp::Text>()->text, "Tom");
    EXPECT_EQ(GameObject::Find("OwnTile")->FindChild("Tile")->GetComponent<vp::ImageView>()->texture->name(),
              "ui/tile_own_boy");

    // Neither value is a category that can be shown, so the place for the leading tile must stay
    // empty rather than fall back to the mascot.
    for (PhotoCategory none : {PhotoCategory::None, PhotoCategory::Error}) {
        Open(none);
        EXPECT_EQ(GameObject::Find("LeadingTile")->childCount(), 0);
    }
}

TEST_F(CategoryFlow, OwnTileAsksTheGateForTheRecorderThenLogsTheAddPhotoEvent) {
    SetLibrary(Builtins());
    Open(PhotoCategory::User);
    Step(1.f);
    Tap("Plus");
    // The order matters: the gate logs its own event as it opens, and the add-photo event follows.
    // The gate just remembers Record as its target, so the scene stays on Category until it is
    // answered.
    EXPECT_EQ(Events(), (std::vector<std::string>{"parent_button", "add_photo_on_nupi"}));
    auto* gate = ParentialControl::Instance();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsAsking());
    EXPECT_EQ(gate->SceneName, "Record");
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
}

TEST_F(CategoryFlow, BackButtonReturnsToTheHubAndEndsEditMode) {
    SetLibrary(Builtins());
    Static_Val::EditMode = true;
    Open(PhotoCategory::User);
    Tap("BackButton");
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    EXPECT_FALSE(Static_Val::EditMode);
}

// ---------------------------------------------------------------- the recorder's back button

class HideBackButtonFlow : public FlowFixture {
protected:
    // Plain pointers into the scene, which owns the objects; they are good only while that scene
    // is loaded.
    struct Buttons {
        GameObject* home;
        GameObject* back;
        HideBackButton* hide;
    };
    Buttons Make() {
        GameObject* home = nullptr;
        GameObject* back = nullptr;
        HideBackButton* hide = nullptr;
        // Built as a scene is: the component wakes once its field is wired.
        vp::Instantiate(
            [&](GameObject*) {
                GameObject* canvas = GameObject::Create("Canvas");
                home = GameObject::Create("HomeButton", canvas);
                home->localPosition = {-820, 420};
                back = GameObject::Create("BackToMyCategory", canvas);
                back->localPosition = {820, 420};
                hide = back->AddComponent<HideBackButton>();
                // Has to be set inside the builder, since the component wakes when the builder is
                // done and needs the home button to swap places with it.
                hide->HomeButton = home;
                return canvas;
            },
            nullptr);
        Frames(1);
        return {home, back, hide};
    }
};

TEST_F(HideBackButtonFlow, HiddenUnlessTheRecorderCameFromTheOwnCategory) {
    Static_Val::EnableRecodBackButton = false;
    Buttons b = Make();
    EXPECT_FALSE(b.back->activeSelf());
    // With the flag off the home button must keep its place; moving it without showing the back
    // button would leave a gap on the left.
    EXPECT_FLOAT_EQ(b.home->localPosition.x, -820);
}

TEST_F(HideBackButtonFlow, TakesTheHomeButtonsPlaceAndLeadsToTheOwnCategory) {
    Static_Val::EnableRecodBackButton = true;
    // Starts from another category, so that User at the end can only have been set by the button's
    // own handler.
    Static_Val::SelectedCategory = PhotoCategory::Food;
    SetLibrary(Builtins());
    Buttons b = Make();
    EXPECT_TRUE(b.back->activeSelf());
    // The two buttons trade their x positions: back goes from 820 to -820 and home the other way,
    // so they never overlap.
    EXPECT_FLOAT_EQ(b.back->localPosition.x, -820);
    EXPECT_FLOAT_EQ(b.home->localPosition.x, 820);
    b.hide->GoBacktoMyCategory();
    Frames(1);
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::User);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
}

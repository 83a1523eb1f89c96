// Builds the scene "Nupis": the category hub with the child's own tile and
// the sample category tiles on a sideways scroll, the home button and the
// content-pack patcher.
#include "kit/ButtonCode.h"
#include "kit/UiKit.h"
#include "browse/BrowseScenes.h"
#include "browse/CategoryPhotos.h"
#include "browse/NupisController.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "services/ServiceObjects.h"
#include "services/StringExtensions.h"

namespace browse {
using namespace vp;

namespace {

constexpr Vec2 kTileSize{380, 440};

// A tile: the root carries the "Click" pop, the picture is the button and
// the name sits on the tile's lower band.
GameObject* MakeTile(GameObject* content, const std::string& name, const std::string& art,
                     const std::string& label, bool ownTile) {
    GameObject* root = ui::Node(content, name, {0, 0}, kTileSize);
    root->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(ui::PictureButton(root, "Button", art, {0, 0}, kTileSize));
    Text* text;
    if (ownTile) {
        // The own tile's art has a white name plate.
        text = ui::Label(root, "Name", label, {0, -156}, {300, 70}, 46, ui::kInk);
    } else {
        text = ui::Label(root, "Name", label, {0, -158}, {340, 80}, 54, ui::kWhite);
        text->shadow = true;
    }
    return root;
}

GameObject* SampleTile(GameObject* content, const std::string& name, PhotoCategory category) {
    std::string key = LowerName(category);
    return MakeTile(content, name, "ui/tile_" + key, StringExtensions::Localize("category_" + key), false);
}

// The patcher: until a download controller sits on it, it shows a notice
// that the pictures are not on the device yet, closed by its buttons.
GameObject* MakePatcher(GameObject* canvas) {
    GameObject* patcher = ui::Node(canvas, "FirebasePatcher", {0, 0}, {1920, 1080});
    ui::Panel(patcher, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);
    GameObject* notice = ui::Node(patcher, "PackNotice", {0, 0}, {1100, 720});
    notice->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(notice, "Card", "ui/panel", {0, 0}, {1100, 720});
    GameObject* mascot = ui::Node(notice, "NoticeMascot", {-300, -10}, {360, 360});
    mascot->AddComponent<Animator>(ui::FloatController(12, 2.4f));
    ui::Picture(mascot, "Mascot", "ui/mascot_talk", {0, 0}, {360, 360})->raycastTarget = false;
    ui::Label(notice, "NoticeTitle", StringExtensions::Localize("pack_missing_title"), {170, 170}, {600, 110}, 76,
              ui::kOrange)
        ->shadow = true;
    ui::Label(notice, "NoticeText", StringExtensions::Localize("pack_missing_text"), {170, 0}, {600, 220}, 46,
              ui::kInk, false);

    ButtonCode* code = patcher->AddComponent<ButtonCode>();
    code->ActiveSound = false;  // the buttons carry their own
    auto close = [patcher, code] {
        code->PatcherBackButton();
        patcher->SetActive(false);
    };
    auto* ok = ui::PictureButton(notice, "PatcherOK", "ui/btn_ok", {170, -200}, {300, 138});
    ui::Label(ok->gameObject(), "Label", "OK", {0, 6}, {260, 120}, 64, ui::kWhite)->shadow = true;
    ok->gameObject()->AddComponent<Animator>(ui::PulseController());
    ok->onClick.AddListener(close);
    ui::ClickSoundOnEnter(ok);
    auto* x = ui::PictureButton(notice, "PatcherClose", "ui/btn_close", {500, 310}, {110, 110});
    x->onClick.AddListener(close);
    ui::ClickSoundOnEnter(x);
    ui::MarkBack(x);

    notice->SetActive(false);
    patcher->SetActive(false);
    return patcher;
}

}  // namespace

void BuildNupisScene() {
    services::AddServiceObjects();
    GameObject* canvas = ui::MakeCanvas("ui/bg_hub");

    auto* home = ui::PictureButton(canvas, "HomeButton", "ui/btn_home", {-820, 420}, {150, 150});
    home->gameObject()->AddComponent<Animator>(ui::PopController());
    ButtonCode* homeCode = ui::ClickSoundOnEnter(home);
    home->onClick.AddListener([homeCode] {
        homeCode->BacktoHomeButton();
        World::Get().LoadScene("MainMenu");
    });
    ui::MarkBack(home);

    auto* title = ui::Label(canvas, "Title", StringExtensions::Localize("hub_title"), {80, 420}, {1300, 130}, 84,
                            ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.85f);

    // The scroll starts without limits so the controller's start offset
    // holds until it switches the view to elastic.
    GameObject* scrollObj = ui::Panel(canvas, "NupiScroll", {0, -70}, {1920, 640}, Color::Hex(0xFFFFFF, 0.f), 0)
                                ->gameObject();
    auto* scroll = scrollObj->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = MovementType::Unrestricted;

    GameObject* content = ui::Node(scrollObj, "Content", {0, 0}, {1920, 480});
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->axis = LayoutAxis::Horizontal;
    layout->spacing = 56;
    layout->paddingStart = 110;
    layout->paddingEnd = 110;
    scroll->content = content;

    bool boy = Prefs::GetString(PrefKeys::Gender) == "Boy";
    GameObject* own = MakeTile(content, "NupiTemplate", boy ? "ui/tile_own_boy" : "ui/tile_own_girl", "", true);

    auto* hub = ui::Node(canvas, "NupisController")->AddComponent<NupisController>();
    hub->NupiTemplate = own;
    hub->Animal = SampleTile(content, "Animal", PhotoCategory::Animals);
    hub->Toys = SampleTile(content, "Toys", PhotoCategory::Toys);
    hub->Food = SampleTile(content, "Food", PhotoCategory::Food);
    hub->Color = SampleTile(content, "Color", PhotoCategory::Colors);
    hub->Body = SampleTile(content, "Body", PhotoCategory::Body);
    hub->Clothes = SampleTile(content, "Clothes", PhotoCategory::Clothes);
    hub->Transport = SampleTile(content, "Transport", PhotoCategory::Transport);
    hub->Nature = SampleTile(content, "Nature", PhotoCategory::Nature);
    hub->Hygiene = SampleTile(content, "Hygiene", PhotoCategory::Hygiene);
    hub->Content = content;
    hub->NupiScroll = scroll;
    hub->FirebasePatcher = MakePatcher(canvas);
}

}  // namespace browse

// Builds the scene "Nupis": the category hub with the child's own tile and
// the sample category tiles on a sideways scroll, the home button and the
// content-pack patcher.
#include "kit/ButtonCode.h"
#include "kit/TutorialOverlay.h"
#include "kit/UiKit.h"
#include "browse/BrowseScenes.h"
#include "browse/CategoryPhotos.h"
#include "browse/NupisController.h"
#include "content/ContentScenes.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "services/StringExtensions.h"

namespace browse {
using namespace vp;

namespace {

// Layout, in canvas units.
constexpr Vec2 kTileSize{380, 440};
constexpr Vec2 kOwnNamePos{0, -156};  // on the own tile's white plate
constexpr Vec2 kOwnNameSize{300, 70};
constexpr float kOwnNameFont = 46;
constexpr Vec2 kSampleNamePos{0, -158};
constexpr Vec2 kSampleNameSize{340, 80};
constexpr float kSampleNameFont = 54;
constexpr Vec2 kHomePos{-820, 420};
constexpr Vec2 kHomeSize{150, 150};
constexpr Vec2 kTitlePos{80, 420};
constexpr Vec2 kTitleSize{1300, 130};
constexpr float kTitleFont = 84;
constexpr Vec2 kScrollPos{0, -70};
constexpr Vec2 kScrollSize{1920, 640};
constexpr Vec2 kContentSize{1920, 480};
constexpr float kTileSpacing = 56;
constexpr float kRowPadding = 110;  // before the first tile and after the last
// The first visit's hint: the hand on the own tile, the bubble above it.
constexpr Vec2 kHintHandPos{-490, -270};
constexpr Vec2 kHintBubblePos{-300, 245};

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
        text = ui::Label(root, "Name", label, kOwnNamePos, kOwnNameSize, kOwnNameFont, ui::kInk);
    } else {
        text = ui::Label(root, "Name", label, kSampleNamePos, kSampleNameSize, kSampleNameFont, ui::kWhite);
        text->shadow = true;
    }
    return root;
}

GameObject* SampleTile(GameObject* content, const std::string& name, PhotoCategory category) {
    std::string key = LowerName(category);
    return MakeTile(content, name, "ui/tile_" + key, StringExtensions::Localize("category_" + key), false);
}

}  // namespace

void BuildNupisScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_hub");

    auto* home = ui::PictureButton(canvas, "HomeButton", "ui/btn_home", kHomePos, kHomeSize);
    home->gameObject()->AddComponent<Animator>(ui::PopController());
    ButtonCode* homeCode = ui::ClickSoundOnEnter(home);
    home->onClick.Connect(homeCode, [homeCode] {
        homeCode->BacktoHomeButton();
        World::Get().LoadScene("MainMenu");
    });
    ui::MarkBack(home);

    auto* title = ui::Label(canvas, "Title", StringExtensions::Localize("hub_title"), kTitlePos, kTitleSize,
                            kTitleFont, ui::kInk);
    title->shadow = true;
    title->shadowColor = Color::Hex(0xFFFFFF, 0.85f);

    // The scroll starts without limits so the controller's start offset
    // holds until it switches the view to elastic.
    GameObject* scrollObj = ui::Panel(canvas, "NupiScroll", kScrollPos, kScrollSize, ui::kClear, 0)
                                ->gameObject();
    auto* scroll = scrollObj->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = MovementType::Unrestricted;

    GameObject* content = ui::Node(scrollObj, "Content", {0, 0}, kContentSize);
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->axis = LayoutAxis::Horizontal;
    layout->spacing = kTileSpacing;
    layout->paddingStart = kRowPadding;
    layout->paddingEnd = kRowPadding;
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
    hub->FirebasePatcher = content::Patcher();
    ui::TutorialOverlay(canvas, "HubHint", kHintHandPos, kHintBubblePos, StringExtensions::Localize("hub_hint"), own);
}

}  // namespace browse

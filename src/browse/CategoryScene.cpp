// Builds the scene "Category": the leading tile on the left, the scrolled
// photo grid on the right, the first-visit hint, the back button to the hub
// and the parental gate.
#include "kit/BinPanel.h"
#include "kit/ButtonCode.h"
#include "kit/UiKit.h"
#include "browse/BrowseScenes.h"
#include "browse/CategoryController.h"
#include "browse/CategoryNames.h"
#include "browse/CategoryPhotos.h"
#include "browse/ImagesView.h"
#include "browse/RowController.h"
#include "core/Static_Val.h"
#include "family/FamilyPanel.h"
#include "platform/engine/World.h"
#include "platform/ui/ScrollRect.h"
#include "services/StringExtensions.h"
#include "kit/ParentialControl.h"

namespace browse {
using namespace vp;

namespace {

// Grid geometry, in canvas units.
constexpr Vec2 kGridPos{250, -70};
constexpr Vec2 kGridSize{1340, 900};
constexpr Vec2 kSlotSize{400, 250};
constexpr Vec2 kPictureSize{364, 216};
constexpr float kSlotPitch = 440;
constexpr float kRowHeight = 290;
constexpr float kGridPadTop = 20;
// The rest of the screen.
constexpr Vec2 kCornerButtonSize{150, 150};
constexpr Vec2 kBackPos{-820, 420};
constexpr Vec2 kEditPos{852, 462};
constexpr Vec2 kEditSize{136, 136};
constexpr Vec2 kBinPos{692, 462};
constexpr Vec2 kLeadingPos{-655, -60};
constexpr Vec2 kLeadingSize{440, 700};
// A slot's badges in edit mode: delete on the right, share on the left.
constexpr Vec2 kDeleteBadgePos{178, 104};
constexpr Vec2 kShareBadgePos{-178, 104};
constexpr Vec2 kBadgeSize{104, 104};
// The leading tile: a sample category's mascot with its name, or the own
// tile with the child's name, the plus button and its caption.
constexpr Vec2 kMascotPos{0, 40};
constexpr Vec2 kMascotSize{420, 420};
constexpr Vec2 kMascotNamePos{0, -270};
constexpr Vec2 kMascotNameSize{460, 100};
constexpr float kMascotNameFont = 70;
constexpr Vec2 kOwnTileSize{380, 440};
constexpr Vec2 kOwnNamePos{0, -156};  // on the tile's white plate
constexpr Vec2 kOwnNameSize{300, 70};
constexpr float kOwnNameFont = 46;
constexpr Vec2 kPlusPos{150, 190};
constexpr Vec2 kPlusSize{170, 170};
constexpr Vec2 kCaptionPos{0, -290};
constexpr Vec2 kCaptionSize{460, 80};
constexpr float kCaptionFont = 54;
// The first-visit hint, placed from the first thumbnail.
constexpr Vec2 kHintHandPos{110, -80};
constexpr Vec2 kHintHandSize{200, 200};
constexpr Vec2 kBubblePos{450, 222};
constexpr Vec2 kBubbleSize{500, 190};
constexpr Vec2 kBubbleTextPos{0, 12};
constexpr Vec2 kBubbleTextSize{460, 130};
constexpr float kBubbleFont = 42;
// The same notice as a failed save in the recorder, along the bottom.
constexpr Vec2 kFailedPos{0, -440};
constexpr Vec2 kFailedSize{1180, 100};
constexpr Vec2 kFailedTextPos{0, 2};
constexpr Vec2 kFailedTextSize{1150, 92};
constexpr float kFailedFont = 44;
// The deletion card: the photo in its frame with the trash can, the
// question and the two answers.
namespace deletion {
constexpr Vec2 kCardSize{1000, 655};
constexpr Vec2 kPhotoPos{0, 105};
constexpr Vec2 kTrashPos{190, 200};
constexpr Vec2 kTrashSize{110, 110};
constexpr Vec2 kQuestionPos{0, -85};
constexpr Vec2 kQuestionSize{860, 100};
constexpr float kQuestionFont = 62;
constexpr Vec2 kYesPos{180, -222};
constexpr Vec2 kNoPos{-180, -222};
constexpr ui::PillLabel kAnswerLabel{.size = {280, 120}, .fontSize = 56};
}  // namespace deletion

// A delete badge pops in with a wobble, then wiggles now and then so the
// parent sees what can go; "Click" squashes it.
ControllerPtr BadgeController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->AddState("In", 0.4f).Track(AnimProp::Scale, {{0, 0}, {0.28f, 1.18f}, {0.4f, 1}}, {}, Ease::Out);
        ctl->AddState("Wiggle", 2.4f, true)
            .Track(AnimProp::Rotation, {{0, 0}, {1.8f, 0}, {1.9f, -12}, {2.05f, 10}, {2.2f, -5}, {2.4f, 0}})
            .Track(AnimProp::Scale, {{0, 1}});
        ctl->AddState("Click", 0.35f).Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.8f}, {0.35f, 1}});
        ctl->AfterEnd("In", "Wiggle");
        ctl->OnTrigger("*", "Click", "Click");
        ctl->AfterEnd("Click", "Wiggle");
        return ctl;
    }();
    return c;
}

// The confirmation card of a deletion: a dimmer that takes stray taps, the
// question with the trash can, and the two answers.
GameObject* MakeDeletePanel(GameObject* canvas, ImagesView* view) {
    GameObject* panel = ui::DimmedPanel(canvas, "DeletePanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, deletion::kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(card, "Frame", "ui/thumb_frame", deletion::kPhotoPos, kSlotSize)->raycastTarget = false;
    ImageView* preview = ui::Picture(card, "Preview", "", deletion::kPhotoPos, kPictureSize);
    preview->raycastTarget = false;
    preview->enabled = false;
    ui::Picture(card, "Trash", "ui/btn_delete", deletion::kTrashPos, deletion::kTrashSize)->raycastTarget = false;
    ui::Label(card, "Question", StringExtensions::Localize("delete_question"), deletion::kQuestionPos,
              deletion::kQuestionSize, deletion::kQuestionFont, ui::kInk);
    Button* yes = ui::PillButton(card, "DeleteYes", "ui/btn_cancel", StringExtensions::Localize("delete_yes"),
                                 deletion::kYesPos, deletion::kAnswerLabel);
    yes->onClick.Connect({view, yes}, [view, yes] {
        ui::Pop(yes);
        view->DeleteButton();
    });
    Button* no = ui::PillButton(card, "DeleteNo", "ui/btn_ok", StringExtensions::Localize("delete_no"),
                                deletion::kNoPos, deletion::kAnswerLabel);
    ButtonCode* noCode = ui::ClickSoundOnEnter(no);
    no->onClick.Connect({panel, noCode}, [panel, noCode] {
        noCode->DeleteCancelButton();
        panel->SetActive(false);
    });
    ui::MarkBack(no);
    panel->SetActive(false);
    return panel;
}

// One slot: the tile (its button), the frame, the mask with the empty-photo
// art until the thumbnail arrives, the picture inside the mask, and the
// delete badge used in edit mode.
void MakeSlot(GameObject* row, RowController* rc, const std::string& name, float x) {
    GameObject* tile = ui::Node(row, name, {x, 0}, kSlotSize);
    tile->AddComponent<Button>();
    ImageView* frame = ui::Picture(tile, "Frame", "ui/thumb_frame", {0, 0}, kSlotSize);
    ImageView* mask = ui::Picture(tile, "Mask", "ui/thumb_empty", {0, 0}, kPictureSize);
    mask->gameObject()->AddComponent<RectMask>();
    ImageView* picture = ui::Picture(mask->gameObject(), "Photo", "", {0, 0}, kPictureSize);
    picture->gameObject()->SetActive(false);
    GameObject* badge = ui::PictureButton(tile, "Delete", "ui/btn_delete", kDeleteBadgePos, kBadgeSize)->gameObject();
    badge->AddComponent<Animator>(BadgeController());
    badge->SetActive(false);
    // Edit mode's other badge: the photo as a web page for the family.
    GameObject* share = ui::PictureButton(tile, "Share", "ui/btn_share", kShareBadgePos, kBadgeSize)->gameObject();
    share->AddComponent<Animator>(BadgeController());
    share->SetActive(false);
    rc->AddSlot(tile, frame, mask, picture);
}

GameObject* MakeRow(GameObject* parent) {
    GameObject* row = ui::Node(parent, "Row", {0, 0}, {kGridSize.x, kRowHeight});
    auto* rc = row->AddComponent<RowController>();
    MakeSlot(row, rc, names::kSlots[0], -kSlotPitch);
    MakeSlot(row, rc, names::kSlots[1], 0);
    MakeSlot(row, rc, names::kSlots[2], kSlotPitch);
    return row;
}

// A sample category's mascot, which pops when tapped, with the category's name.
Prefab MascotTemplate(PhotoCategory category) {
    return [category](GameObject* parent) {
        std::string key = LowerName(category);
        GameObject* root = ui::Node(parent, "Mascot", kMascotPos, kMascotSize);
        root->AddComponent<Animator>(ui::PopController());
        ui::ClickSoundOnEnter(ui::PictureButton(root, "MascotButton", "ui/mascot_" + key, {0, 0}, kMascotSize));
        auto* name = ui::Label(root, "Name", StringExtensions::Localize("category_" + key), kMascotNamePos,
                               kMascotNameSize, kMascotNameFont, ui::kInk);
        name->shadow = true;
        name->shadowColor = ui::kGlow;
        return root;
    };
}

// The child's own tile with the name plate and the parents' plus button.
Prefab OwnTemplate(const std::string& art) {
    return [art](GameObject* parent) {
        GameObject* root = ui::Node(parent, "OwnTile", kMascotPos, kOwnTileSize);
        root->AddComponent<Animator>(ui::PopController());
        ui::Picture(root, "Tile", art, {0, 0}, kOwnTileSize);
        ui::Label(root, "Name", "", kOwnNamePos, kOwnNameSize, kOwnNameFont, ui::kInk);
        GameObject* plus = ui::Node(root, names::kPlus, kPlusPos, kPlusSize);
        plus->AddComponent<Animator>(ui::PulseController(0.07f, 1.2f));
        ui::ClickSoundOnEnter(ui::PictureButton(plus, "PlusButton", "ui/btn_plus", {0, 0}, kPlusSize));
        plus->SetActive(false);
        auto* caption = ui::Label(root, "Caption", StringExtensions::Localize("add_photo"), kCaptionPos,
                                  kCaptionSize, kCaptionFont, ui::kInk);
        caption->shadow = true;
        caption->shadowColor = ui::kGlow;
        return root;
    };
}

// The first-visit hint: a hand pointing at the first thumbnail and a bubble.
GameObject* MakeUserDirection(GameObject* canvas) {
    Vec2 first{kGridPos.x - kSlotPitch, kGridPos.y + kGridSize.y / 2 - kGridPadTop - kRowHeight / 2};
    GameObject* hint = ui::Node(canvas, "UserDirection", first, kSlotSize);
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Hidden").Track(AnimProp::Alpha, {{0, 0}});
    // Waits for the grid to slide into place before it fades in.
    ctl->AddState("Show", 1.2f).Track(AnimProp::Alpha, {{0, 0}, {0.7f, 0}, {1.2f, 1}});
    ctl->AddState("Point", 1.1f, true)
        .Track(AnimProp::Alpha, {{0, 1}})
        .Track(AnimProp::PosX, {{0, 0}, {0.55f, -22}, {1.1f, 0}}, "Hand")
        .Track(AnimProp::PosY, {{0, 0}, {0.55f, 22}, {1.1f, 0}}, "Hand");
    ctl->OnTrigger("*", "Category", "Show");
    ctl->AfterEnd("Show", "Point");
    hint->AddComponent<Animator>(ctl);
    ui::Picture(hint, "Hand", "ui/hint_hand", kHintHandPos, kHintHandSize)->raycastTarget = false;
    // Above the first row, its tail towards the first thumbnail.
    GameObject* bubble = ui::Picture(hint, "Bubble", "ui/guide_bubble", kBubblePos, kBubbleSize)->gameObject();
    bubble->GetComponent<ImageView>()->raycastTarget = false;
    ui::Label(bubble, "Text", StringExtensions::Localize("category_hint"), kBubbleTextPos, kBubbleTextSize,
              kBubbleFont, ui::kInk);
    hint->SetActive(false);
    return hint;
}

}  // namespace

void BuildCategoryScene() {
    GameObject* canvas = ui::MakeCanvas("ui/bg_category");

    auto* back = ui::PictureButton(canvas, "BackButton", "ui/btn_back", kBackPos, kCornerButtonSize);
    back->gameObject()->AddComponent<Animator>(ui::PopController());
    back->onClick.Connect(back, [] {
        // Leaving the grid ends edit mode, so the own category opens photos
        // again on the next visit.
        Static_Val::EditMode = false;
        World::Get().LoadScene("Nupis");
    });
    ui::ClickSoundOnEnter(back);
    ui::MarkBack(back);

    // The leading tile's column.
    GameObject* leading = ui::Node(canvas, "LeadingTile", kLeadingPos, kLeadingSize);
    auto* cc = ui::Node(canvas, "CategoryController")->AddComponent<CategoryController>();
    cc->Content = leading;
    cc->Animal = MascotTemplate(PhotoCategory::Animals);
    cc->Color = MascotTemplate(PhotoCategory::Colors);
    cc->Food = MascotTemplate(PhotoCategory::Food);
    cc->Nature = MascotTemplate(PhotoCategory::Nature);
    cc->Body = MascotTemplate(PhotoCategory::Body);
    cc->Clothes = MascotTemplate(PhotoCategory::Clothes);
    cc->Hygiene = MascotTemplate(PhotoCategory::Hygiene);
    cc->Transport = MascotTemplate(PhotoCategory::Transport);
    cc->Toys = MascotTemplate(PhotoCategory::Toys);
    cc->Boy_Category_Template = OwnTemplate("ui/tile_own_boy");
    cc->Girl_Category_Template = OwnTemplate("ui/tile_own_girl");

    // The grid: the scroll is added before the grid component so it takes
    // its resting place before the grid moves the content down for the slide.
    GameObject* grid = ui::Panel(canvas, "ImagesView", kGridPos, kGridSize, ui::kClear, 0)
                           ->gameObject();
    auto* scroll = grid->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    grid->AddComponent<RectMask>();
    GameObject* content = ui::Node(grid, "Content", {0, 0}, kGridSize);
    scroll->content = content;

    auto* view = grid->AddComponent<ImagesView>();
    view->Content = content;
    view->Row_Template = MakeRow;
    view->rowHeight = kRowHeight;
    view->paddingTop = kGridPadTop;
    view->UserDirection = MakeUserDirection(canvas);

    // In edit mode: the way on to the recorder, for a new photo.
    Button* edit = ui::PictureButton(canvas, "EditButton", "ui/btn_create_new", kEditPos, kEditSize);
    edit->gameObject()->AddComponent<Animator>(ui::PulseController(0.07f, 1.2f));
    ui::ClickSoundOnEnter(edit);
    edit->onClick.Connect({view, edit}, [view, edit] {
        ui::Pop(edit);
        view->EnableEdit(false);
    });
    edit->gameObject()->SetActive(false);
    view->EditButton = edit->gameObject();
    view->DeletePanel = MakeDeletePanel(canvas, view);
    // The same notice as a save that fails in the recorder.
    GameObject* failed =
        ui::Panel(canvas, "SaveFailedNotice", kFailedPos, kFailedSize, ui::kNotice, kFailedSize.y / 2)->gameObject();
    failed->GetComponent<ImageView>()->raycastTarget = false;
    ui::Label(failed, "Text", StringExtensions::Localize("save_failed"), kFailedTextPos, kFailedTextSize, kFailedFont,
              ui::kWhite)->shadow = true;
    failed->SetActive(false);
    view->SaveFailedNotice = failed;
    // Also in edit mode: the photos deleted in the last 30 days.
    Button* binButton = ui::PictureButton(canvas, "BinButton", "ui/btn_bin", kBinPos, kEditSize);
    binButton->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(binButton);
    BinPanel* bin = kit::BuildBinPanel(canvas);  // over its button
    // A photo back in "My photos" is shown there, in edit mode again when the
    // last deletion had ended it (the grown-ups are still here).
    bin->Changed = [view] {
        Static_Val::EditMode = true;
        view->LoadAllImages();
    };
    binButton->onClick.Connect({bin, binButton}, [bin, binButton] {
        ui::Pop(binButton);
        bin->Show();
    });
    // Outside edit mode the way into the list goes with the list: the grid
    // is the child's again.
    if (GameObject* close = bin->gameObject()->FindChild("BinClose"))
        if (auto* b = close->GetComponent<Button>())
            b->onClick.Connect(binButton, [binButton] {
                if (!Static_Val::EditMode) binButton->gameObject()->SetActive(false);
            });
    binButton->gameObject()->SetActive(false);
    view->BinButton = binButton->gameObject();

    ui::BuildParentalGate(canvas);
    family::BuildFamilyPanel(canvas);
}

}  // namespace browse

// Builds the content-pack patcher: a full-screen root of its own above the
// scene, with the question, the download with its bar, the connection check,
// the failure and the no-connection cards. The live patcher is reused, and
// brought to the top, when the hub is built again.
#include "content/ContentScenes.h"

#include <filesystem>

#include "content/FirebaseManager.h"
#include "kit/UiKit.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/zip/ZipInstaller.h"
#include "services/StringExtensions.h"

namespace content {
using namespace vp;

namespace {

// Layout, in canvas units. The frame and every card share one size, each
// card's art on the left and its words on the right.
constexpr Vec2 kFrameSize{1100, 720};
constexpr Vec2 kCloseSize{110, 110};
constexpr Vec2 kClosePos{500, 310};  // the frame's top right corner
namespace card {
constexpr float kWordsX = 170;  // the centre of the title, the text and what goes under them
constexpr Vec2 kArtPos{-300, 10};
constexpr Vec2 kArtSize{380, 380};
constexpr float kArtFloat = 12;
constexpr Vec2 kTitlePos{kWordsX, 190};
constexpr Vec2 kTitleSize{620, 110};
constexpr float kTitleFont = 72;
constexpr Vec2 kTextPos{kWordsX, 30};
constexpr Vec2 kTextSize{620, 200};
constexpr float kTextFont = 44;
// The answers along the bottom: one under the words, or a pair.
constexpr float kButtonsY = -200;
constexpr float kPairFirstX = -10, kPairSecondX = 310;
constexpr Vec2 kButtonLabelSize{270, 120};
constexpr float kButtonFont = 56;
}  // namespace card
// The download's bar, its figure and its stop button, under the title.
namespace loading {
constexpr Vec2 kBarPos{card::kWordsX, -20};
constexpr Vec2 kBarSize{620, 84};
constexpr Vec2 kFigurePos{card::kWordsX, -95};
constexpr Vec2 kFigureSize{300, 70};
constexpr float kFigureFont = 48;
constexpr Vec2 kStopPos{card::kWordsX, -215};
}  // namespace loading

std::string L(const std::string& key) { return StringExtensions::Localize(key); }

Button* CardButton(GameObject* parent, const std::string& name, const std::string& art, const std::string& label,
                   Vec2 pos, bool pulse, SignalOwner owner, std::function<void()> onClick) {
    auto* b = ui::PictureButton(parent, name, art, pos, ui::kPillSize);
    ui::Label(b->gameObject(), "Label", label, ui::kPillLabelPos, card::kButtonLabelSize, card::kButtonFont,
              ui::kWhite)->shadow = true;
    b->gameObject()->AddComponent<Animator>(pulse ? ui::PulseController() : ui::PopController());
    b->onClick.Connect(owner, std::move(onClick));
    ui::ClickSoundOnEnter(b);
    return b;
}

// The white frame the cards sit in, popping in.
GameObject* Frame(GameObject* parent, const std::string& name) {
    GameObject* frame = ui::Node(parent, name, {0, 0}, kFrameSize);
    frame->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(frame, "Card", "ui/panel", {0, 0}, kFrameSize);
    return frame;
}

// A card's art on the left and its title and text on the right.
GameObject* Card(GameObject* parent, const std::string& name, const std::string& art, const std::string& title,
                 const std::string& text, bool floating) {
    GameObject* root = ui::Node(parent, name, {0, 0}, kFrameSize);
    GameObject* holder = ui::Node(root, name + "Art", card::kArtPos, card::kArtSize);
    if (floating) holder->AddComponent<Animator>(ui::FloatController(card::kArtFloat, 2.4f));
    ui::Picture(holder, "Picture", art, {0, 0}, card::kArtSize)->raycastTarget = false;
    auto* t = ui::Label(root, name + "Title", title, card::kTitlePos, card::kTitleSize, card::kTitleFont, ui::kOrange);
    t->shadow = true;
    if (!text.empty())
        ui::Label(root, name + "Text", text, card::kTextPos, card::kTextSize, card::kTextFont, ui::kInk, false);
    return root;
}

GameObject* Build() {
    GameObject* patcher = GameObject::Create("FirebasePatcher");
    patcher->size = ui::kCanvasSize;
    auto* m = patcher->AddComponent<FirebaseManager>();
    // The dimmer takes every tap that misses the cards.
    ui::Panel(patcher, ui::kDimmerName, {0, 0}, ui::kCanvasSize, ui::kDim, 0);

    GameObject* frame = Frame(patcher, "PatcherPanel");

    GameObject* question = Card(frame, "QuestionPanel", "ui/pack_download", L("pack_question_title"),
                                L("pack_question_text"), true);
    m->ContinueButton = CardButton(question, "ContinueButton", "ui/btn_ok", L("pack_yes"),
                                   {card::kPairFirstX, card::kButtonsY}, true, m, [m] { m->AccepDownloadButton(); });
    CardButton(question, "LaterButton", "ui/btn_cancel", L("pack_later"), {card::kPairSecondX, card::kButtonsY}, false,
               m,
               [m] { m->CancelDonwloadButton(); });

    GameObject* loading = Card(frame, "LoadingProgress", "ui/mascot_talk", L("pack_loading_title"), "", true);
    ui::Picture(loading, "ProgressTrack", "ui/bar_track", loading::kBarPos, loading::kBarSize)->raycastTarget = false;
    auto* bar = ui::Picture(loading, "ProgressBar", "ui/bar_fill", loading::kBarPos, loading::kBarSize);
    bar->raycastTarget = false;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    m->ProgressBar = bar;
    m->ProgressText = ui::Label(loading, "ProgressText", "0%", loading::kFigurePos, loading::kFigureSize,
                                loading::kFigureFont, ui::kInk);
    CardButton(loading, "StopButton", "ui/btn_cancel", L("pack_later"), loading::kStopPos, false, m,
               [m] { m->CancelDonwloadButton(); });

    GameObject* checking = Card(frame, "CheckingPanel", "ui/mascot", L("pack_checking"), L("pack_checking_text"), true);

    GameObject* failed =
        Card(frame, "FailedPanel", "ui/pack_failed", L("pack_failed_title"), L("pack_failed_text"), false);
    CardButton(failed, "TryAgainButton", "ui/btn_ok", L("pack_again"), {card::kPairFirstX, card::kButtonsY}, true, m,
               [m] { m->TryAgainButton(); });
    CardButton(failed, "LeaveButton", "ui/btn_cancel", L("pack_leave"), {card::kPairSecondX, card::kButtonsY}, false, m,
               [m] { m->BackButton(); });

    auto* x = ui::PictureButton(frame, "PatcherClose", "ui/btn_close", kClosePos, kCloseSize);
    x->onClick.Connect(m, [m] { m->CancelDonwloadButton(); });
    ui::ClickSoundOnEnter(x);
    ui::MarkBack(x);

    GameObject* offline = Frame(patcher, "InternetErrorPanel");
    GameObject* offCard =
        Card(offline, "Offline", "ui/pack_offline", L("pack_offline_title"), L("pack_offline_text"), false);
    CardButton(offCard, "PatcherOK", "ui/btn_ok", L("ok"), {card::kWordsX, card::kButtonsY}, true, m,
               [m] { m->BackButton(); });
    auto* x2 = ui::PictureButton(offline, "InternetClose", "ui/btn_close", kClosePos, kCloseSize);
    x2->onClick.Connect(m, [m] { m->BackButton(); });
    ui::ClickSoundOnEnter(x2);
    ui::MarkBack(x2);

    m->PatcherPanel = frame;
    m->QuestionPanel = question;
    m->LoadingProgress = loading;
    m->CheckingPanel = checking;
    m->FailedPanel = failed;
    m->InternetErrorPanel = offline;
    for (GameObject* p : {question, loading, checking, failed, offline}) p->SetActive(false);
    patcher->SetActive(false);
    return patcher;
}

}  // namespace

GameObject* Patcher() {
    if (FirebaseManager* live = FirebaseManager::Instance()) {
        GameObject* obj = live->gameObject();
        // Drawn and hit last, so it lies over the scene that was just built.
        auto keep = obj->shared_from_this();
        World::Get().RemoveRoot(obj);
        World::Get().AddRoot(keep);
        obj->SetActive(false);
        return obj;
    }
    // No patcher lives, so no install runs: one that was killed is undone
    // now (what it replaced put back, its staging folders gone) rather than
    // left half done and taking room for good.
    ZipInstaller::Recover(Paths::DataDir());
    return Build();
}

}  // namespace content

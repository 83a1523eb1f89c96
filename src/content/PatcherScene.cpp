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

std::string L(const std::string& key) { return StringExtensions::Localize(key); }

Button* CardButton(GameObject* parent, const std::string& name, const std::string& art, const std::string& label,
                   Vec2 pos, bool pulse, std::function<void()> onClick) {
    auto* b = ui::PictureButton(parent, name, art, pos, {300, 138});
    ui::Label(b->gameObject(), "Label", label, {0, 6}, {270, 120}, 56, ui::kWhite)->shadow = true;
    b->gameObject()->AddComponent<Animator>(pulse ? ui::PulseController() : ui::PopController());
    b->onClick.AddListener(std::move(onClick));
    ui::ClickSoundOnEnter(b);
    return b;
}

// A card's art on the left and its title and text on the right.
GameObject* Card(GameObject* parent, const std::string& name, const std::string& art, const std::string& title,
                 const std::string& text, bool floating) {
    GameObject* card = ui::Node(parent, name, {0, 0}, {1100, 720});
    GameObject* holder = ui::Node(card, name + "Art", {-300, 10}, {380, 380});
    if (floating) holder->AddComponent<Animator>(ui::FloatController(12, 2.4f));
    ui::Picture(holder, "Picture", art, {0, 0}, {380, 380})->raycastTarget = false;
    auto* t = ui::Label(card, name + "Title", title, {170, 190}, {620, 110}, 72, ui::kOrange);
    t->shadow = true;
    if (!text.empty()) ui::Label(card, name + "Text", text, {170, 30}, {620, 200}, 44, ui::kInk, false);
    return card;
}

GameObject* Build() {
    GameObject* patcher = GameObject::Create("FirebasePatcher");
    patcher->size = {1920, 1080};
    auto* m = patcher->AddComponent<FirebaseManager>();
    // The dimmer takes every tap that misses the cards.
    ui::Panel(patcher, "Dimmer", {0, 0}, {1920, 1080}, ui::kDim, 0);

    GameObject* frame = ui::Node(patcher, "PatcherPanel", {0, 0}, {1100, 720});
    frame->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(frame, "Card", "ui/panel", {0, 0}, {1100, 720});

    GameObject* question = Card(frame, "QuestionPanel", "ui/pack_download", L("pack_question_title"),
                                L("pack_question_text"), true);
    m->ContinueButton = CardButton(question, "ContinueButton", "ui/btn_ok", L("pack_yes"), {-10, -200}, true,
                                   [m] { m->AccepDownloadButton(); });
    CardButton(question, "LaterButton", "ui/btn_cancel", L("pack_later"), {310, -200}, false,
               [m] { m->CancelDonwloadButton(); });

    GameObject* loading = Card(frame, "LoadingProgress", "ui/mascot_talk", L("pack_loading_title"), "", true);
    ui::Picture(loading, "ProgressTrack", "ui/bar_track", {170, -20}, {620, 84})->raycastTarget = false;
    auto* bar = ui::Picture(loading, "ProgressBar", "ui/bar_fill", {170, -20}, {620, 84});
    bar->raycastTarget = false;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    m->ProgressBar = bar;
    m->ProgressText = ui::Label(loading, "ProgressText", "0%", {170, -95}, {300, 70}, 48, ui::kInk);
    CardButton(loading, "StopButton", "ui/btn_cancel", L("pack_later"), {170, -215}, false,
               [m] { m->CancelDonwloadButton(); });

    GameObject* checking = Card(frame, "CheckingPanel", "ui/mascot", L("pack_checking"), L("pack_checking_text"), true);

    GameObject* failed =
        Card(frame, "FailedPanel", "ui/pack_failed", L("pack_failed_title"), L("pack_failed_text"), false);
    CardButton(failed, "TryAgainButton", "ui/btn_ok", L("pack_again"), {-10, -200}, true,
               [m] { m->TryAgainButton(); });
    CardButton(failed, "LeaveButton", "ui/btn_cancel", L("pack_leave"), {310, -200}, false,
               [m] { m->BackButton(); });

    auto* x = ui::PictureButton(frame, "PatcherClose", "ui/btn_close", {500, 310}, {110, 110});
    x->onClick.AddListener([m] { m->CancelDonwloadButton(); });
    ui::ClickSoundOnEnter(x);
    ui::MarkBack(x);

    GameObject* offline = ui::Node(patcher, "InternetErrorPanel", {0, 0}, {1100, 720});
    offline->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    ui::Picture(offline, "Card", "ui/panel", {0, 0}, {1100, 720});
    GameObject* offCard =
        Card(offline, "Offline", "ui/pack_offline", L("pack_offline_title"), L("pack_offline_text"), false);
    CardButton(offCard, "PatcherOK", "ui/btn_ok", L("ok"), {170, -200}, true, [m] { m->BackButton(); });
    auto* x2 = ui::PictureButton(offline, "InternetClose", "ui/btn_close", {500, 310}, {110, 110});
    x2->onClick.AddListener([m] { m->BackButton(); });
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

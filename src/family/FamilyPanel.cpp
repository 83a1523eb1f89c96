/*
 * Runs the parents' album work behind a modal card: saving an album, bringing one in and writing a
 * photo as a web page. Each start copies what its worker needs, shows the card and puts a job in
 * job_, after which Busy() turns further starts away. Update carries the worker's progress to the
 * bar each frame and, once the job is done, gives its JobResult to Finish, which takes over an
 * imported list, offers a download and shows the result. Cancelling or pressing OK leads back to
 * the menu when backToMenu_ is set. BuildFamilyPanel must have run first, since the methods use
 * its widget pointers unchecked.
 */
#include "family/FamilyPanel.h"
#include "platform/engine/Wiring.h"

#include <cstdlib>
#include <filesystem>

#include "core/DataBase.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "family/Album.h"
#include "family/WebPage.h"
#include "kit/UiKit.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/files/Paths.h"
#include "platform/host/Host.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "services/StringExtensions.h"

namespace {

// The card of the other parents' panels: art on the left, words on the right.
constexpr vp::Vec2 kCardSize{1100, 720};
constexpr vp::Vec2 kArtPos{-300, 10}, kArtSize{380, 380};
constexpr float kArtFloat = 12;
constexpr vp::Vec2 kBarSize{620, 84};
constexpr float kTextX = 170, kTitleY = 200, kMessageY = 50, kBarY = -70, kOkY = -200;
constexpr float kTextWidth = 620;
constexpr vp::Vec2 kMessageSize{kTextWidth, 190};
constexpr float kTitleFont = 60, kMessageFont = 42;
constexpr vp::Vec2 kClosePos{500, 310};
constexpr vp::Vec2 kCloseSize{110, 110};
constexpr ui::PillLabel kOkLabel{.size = {270, 120}, .fontSize = 56};
// The menu's buttons, with their labels inset as on the other pills.
constexpr vp::Vec2 kMenuButton{520, 120};
constexpr float kSaveY = 80, kOpenY = -50;
constexpr vp::Vec2 kPillLabelPos{0, 6};
constexpr vp::Vec2 kPillLabelInset{40, 20};
constexpr float kPillFont = 46;
// The tidy-recordings row: its label and its switch.
constexpr float kTidyY = -175;
// The row is placed from the text column, so it moves with kTextX: at 170 the label sits at x 80
// and the switch at x 370.
constexpr vp::Vec2 kTidyLabelPos{kTextX - 90, kTidyY};
constexpr vp::Vec2 kTidyLabelSize{420, 80};
constexpr float kTidyFont = 42;
constexpr vp::Vec2 kTidySwitchPos{kTextX + 200, kTidyY};
constexpr vp::Vec2 kSwitchSize{180, 99};

// An empty text or the key itself coming back counts as no translation, and the English fallback
// is shown instead.
std::string Words(const std::string& key, const std::string& fallback) {
    std::string s = StringExtensions::Localize(key);
    return s.empty() || s == key ? fallback : s;
}

// The desktop's chooser in the window; scripted and headless runs name their
// files in the settings or use the family folder.
bool UseChooser() {
    auto* display = vp::Engine::Get().display();
    return display && !display->fixedStep() && vp::Settings::Get("family_chooser", "on") != "off";
}

// A page keeps what it makes in memory only: an album or page that the
// settings do not place (its own setting `key`, or "family_dir") goes to the
// browser's downloads, through a scratch file.
bool ToDownloads(const char* key) {
    return vp::Host::InBrowser() && vp::Settings::Get(key).empty() && vp::Settings::Get("family_dir").empty();
}

// The scratch file's name is also the name the browser is offered in Finish, so a leftover
// family-album.vpalbum makes the next download family-album-2.vpalbum.
std::string DownloadScratch(const std::string& stem, const std::string& ext) {
    const std::string dir = vp::Paths::CacheDir() + "/downloads";
    vp::EnsureDir(dir);
    return FamilyPanel::FreeName(dir, stem, ext);
}

// The page's file choice copies the chosen album into the cache folder
// (chosen-N/NAME); once read, the copy only takes memory.
void DropChosenCopy(const std::string& file) {
    if (!vp::Host::InBrowser()) return;
    const std::string prefix = vp::Paths::CacheDir() + "/chosen-";
    // Limits the removal to copies under the cache's chosen- folders; an album that the settings
    // name elsewhere is left alone.
    if (file.compare(0, prefix.size(), prefix) != 0) return;
    std::error_code ec;
    const std::filesystem::path path(file);
    std::filesystem::remove(path, ec);
    // Removing a folder this way works only when it is empty, so other files in chosen-N keep it
    // in place. The failure lands in ec and is ignored.
    std::filesystem::remove(path.parent_path(), ec);
}

}  // namespace

bool FamilyPanel::CheckWiring() {
    return vp::CheckWires(*this, "FamilyPanel",
                          {{"Panel", Panel}, {"Title", Title}, {"Message", Message}, {"Bar", Bar},
                           {"BarTrack", BarTrack}, {"OkButton", OkButton}, {"Menu", Menu},
                           {"TidyToggle", TidyToggle}, {"Browser", Browser}});
}

void FamilyPanel::Awake() { instance_ = vp::MakeRef(this); }

std::string FamilyPanel::FamilyDir() {
    std::string dir = vp::Settings::Get("family_dir");
    if (!dir.empty()) return dir;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the data dir, so the path does not start at the root of
    // the disk.
    return std::string(home && *home ? home : vp::Paths::DataDir().c_str()) + "/Documents/Voiced Photos";
}

std::string FamilyPanel::FreeName(const std::string& dir, const std::string& stem, const std::string& ext) {
    std::string path = dir + "/" + stem + ext;
    // Numbering starts at 2 because the plain name counts as the first: with album.html and
    // album-2.html present the result is album-3.html. The bound keeps the search finite, ending
    // at -9999.
    for (int n = 2; std::filesystem::exists(path) && n < 10000; ++n)
        path = dir + "/" + stem + "-" + std::to_string(n) + ext;
    return path;
}

// Puts the card back to its working state, undoing what Finish left from the last run. OK stays
// hidden until Finish, so the card cannot be dismissed while a job runs.
void FamilyPanel::Show(const std::string& title) {
    Panel->SetActive(true);
    Title->text = title;
    Message->text = Words("family_wait", "One moment...");
    BarTrack->SetActive(true);
    Bar->fillAmount = 0;
    OkButton->SetActive(false);
}

// Tries the setting, then the chooser, then the family folder. An empty result means the parent
// cancelled, as the other ways out return a path.
std::string FamilyPanel::ChooseAlbum(vp::ChooseRequest::Mode mode, bool useChooser) {
    const bool forSaving = mode == vp::ChooseRequest::Save;
    std::string file = vp::Settings::Get(forSaving ? "album_export" : "album_import");
    if (!file.empty()) return file;
    if (useChooser)
        if (auto chooser = vp::PickerPlugin::FindChooser()) {
            vp::ChooseRequest r;
            r.mode = mode;
            r.title = forSaving ? "Save the family album" : "Open a family album";
            r.filterName = "Family albums";
            // An album is a zip archive; one renamed to .zip still comes in.
            r.patterns = forSaving ? std::vector<std::string>{"*.vpalbum"}
                                   : std::vector<std::string>{"*.vpalbum", "*.zip"};
            r.suggestedName = "family-album.vpalbum";
            vp::PickAnswer a = chooser->ChooseFile(r);
            if (a.kind == vp::PickAnswer::Picked) return a.text;
            // Cancelling ends the search here. Falling through to the family folder would save or
            // open an album the parent had just declined; that path is for a chooser that gave no
            // answer.
            if (a.kind == vp::PickAnswer::Cancelled) return {};
            vp::Log::Warning("The file chooser did not answer (" + a.text + "); using the family folder");
        }
    vp::EnsureDir(FamilyDir());
    // Saving avoids names already taken, while opening looks for the plain name, so after several
    // saves this fallback opens family-album.vpalbum and not family-album-2.vpalbum.
    return forSaving ? FreeName(FamilyDir(), "family-album", ".vpalbum") : FamilyDir() + "/family-album.vpalbum";
}

void FamilyPanel::ExportAlbum() {
    if (Busy() || !Static_Val::DB) return;
    // Comes before Show, and records in backToMenu_ whether the menu was open, which decides where
    // OK leads.
    CloseMenu();
    Show(Words("family_export_title", "Saving your family album"));
    // The worker reads a copy of the list; the records are not changed.
    auto db = std::make_shared<DataBase>(*Static_Val::DB);
    // Shared between panel and worker, so the worker can go on storing values whatever happens to
    // progress_. It is atomic because the worker writes it while Update reads it.
    progress_ = std::make_shared<std::atomic<float>>(0.f);
    auto progress = progress_;
    // Whether a chooser may ask is read here: the worker touches no engine object.
    const bool chooser = UseChooser();
    const bool download = ToDownloads("album_export");
    job_ = vp::BackgroundJob<family::JobResult>::Start([db, progress, chooser, download](const std::atomic<bool>&) {
        family::JobResult out;
        out.download = download;
        const std::string file =
            download ? DownloadScratch("family-album", ".vpalbum") : ChooseAlbum(vp::ChooseRequest::Save, chooser);
        if (file.empty()) {
            out.cancelled = true;
            return out;
        }
        family::AlbumResult r = family::ExportAlbum(*db, file, [progress](float f) { progress->store(f); });
        out.ok = r.ok;
        out.photos = r.photos;
        out.trouble = r.trouble;
        out.file = file;
        out.line = r.ok ? r.Line() + " to " + file : r.Line();
        if (r.ok) vp::Log::Info("Album written to " + file);
        // Finish removes the scratch file after a success; a failed export has to drop its partial
        // file here.
        if (!r.ok && download) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        return out;
    });
    Static_Val::LogEvent("album_export");
}

void FamilyPanel::ImportAlbum() {
    if (Busy() || !Static_Val::DB) return;
    const bool named = !vp::Settings::Get("album_import").empty();
    // With no named file and no chooser to ask, the app's own browser takes over, and no job
    // starts until a file is picked there.
    if (!named && !(UseChooser() && vp::PickerPlugin::FindChooser())) {
        // Which album is the parent's choice: the newest save is not always
        // the one to bring back.
        CloseMenu();
        Browser->Open();
        return;
    }
    // The empty name tells StartImport to let ChooseAlbum find the file on the worker, so an open
    // chooser does not hold up the main thread.
    ImportAlbum(std::string());
}

// Picks the sentence by outcome, kind of work and count, and fills its tags from the result. For
// an import of 3 photos with 1 skipped it joins "family_brought" and "family_one_here".
std::string FamilyPanel::ResultText(const family::JobResult& r) {
    using Trouble = family::AlbumResult::Trouble;
    using Work = family::JobResult::Work;
    const std::filesystem::path path(r.file);
    std::string folder = path.parent_path().filename().string();
    // A file directly under the root has a parent with no name of its own, so the parent path
    // itself is shown, such as "/".
    if (folder.empty()) folder = path.parent_path().string();
    const std::string n = std::to_string(r.photos);
    auto fill = [&](const std::string& key) {
        std::string s = StringExtensions::Localize(key);
        for (auto [tag, value] : {std::pair<const char*, std::string>{"{file}", path.filename().string()},
                                  {"{folder}", folder}, {"{n}", n}, {"{k}", std::to_string(r.skipped)}})
            for (size_t at; (at = s.find(tag)) != std::string::npos;) s.replace(at, std::string(tag).size(), value);
        return s;
    };
    // Downloads have their own sentences, because the scratch folder would mean nothing to a
    // parent. Imports do not set `download` and go on to the next block.
    if (r.ok && r.download) {
        if (r.work == Work::Share) return fill("family_page_downloaded");
        if (r.work == Work::Export) return fill(r.photos == 1 ? "family_downloaded_one" : "family_downloaded");
    }
    if (r.ok) {
        if (r.work == Work::Share) return fill("family_page_saved");
        if (r.work == Work::Export) return fill(r.photos == 1 ? "family_saved_one" : "family_saved");
        // An import that succeeds with no new photos has found them all in the library already,
        // which deserves a different sentence from "0 brought in".
        if (r.photos == 0) return fill("family_all_here");
        std::string s = fill(r.photos == 1 ? "family_brought_one" : "family_brought");
        if (r.skipped) s += " " + fill(r.skipped == 1 ? "family_one_here" : "family_some_here");
        return s;
    }
    switch (r.trouble) {
        case Trouble::NoOwnPhotos: return fill("family_no_own");
        case Trouble::NotAnAlbum: return fill("family_not_album");
        case Trouble::NewerAlbum: return fill("family_newer_album");
        case Trouble::WriteFailed:
            return fill(r.work == Work::Share ? "family_page_unwritten"
                                              : r.work == Work::Export ? "family_unwritten" : "family_not_stored");
        // These two share the general sentence below, so a failure that carries no reason still
        // gets words.
        case Trouble::Unreadable:
        case Trouble::None: break;
    }
    return fill("family_unreadable");
}

void FamilyPanel::ImportAlbum(const std::string& file) {
    if (Busy() || !Static_Val::DB) return;
    // When the file comes from the album browser, the menu is already closed and this changes
    // nothing, so backToMenu_ keeps the value set when the browser was opened.
    CloseMenu();
    Show(Words("family_import_title", "Bringing in a family album"));
    StartImport(file);
}

void FamilyPanel::StartImport(const std::string& given) {
    // The import inserts into this copy of the list. The main thread can go on using its own list,
    // and a failed import leaves it as it was.
    auto db = std::make_shared<DataBase>(*Static_Val::DB);
    progress_ = std::make_shared<std::atomic<float>>(0.f);
    auto progress = progress_;
    const bool chooser = UseChooser();
    job_ = vp::BackgroundJob<family::JobResult>::Start([db, given, progress, chooser](const std::atomic<bool>&) {
        family::JobResult out;
        out.work = family::JobResult::Work::Import;
        const std::string file = given.empty() ? ChooseAlbum(vp::ChooseRequest::Open, chooser) : given;
        if (file.empty()) {
            out.cancelled = true;
            return out;
        }
        family::AlbumResult r = family::ImportAlbum(*db, file, [progress](float f) { progress->store(f); });
        // An empty `given` means ChooseAlbum found the file, which in a browser page may be a
        // cached copy. It is dropped after the read whether or not the import succeeded.
        if (given.empty()) DropChosenCopy(file);
        out.ok = r.ok;
        out.photos = r.photos;
        out.skipped = r.skipped;
        out.trouble = r.trouble;
        out.file = file;
        out.line = r.Line() + (r.ok ? " from " + file : std::string());
        out.added = r.added;
        if (r.ok) {
            // Set for each import that was read, stored or not, because Finish needs it to show
            // the photos in this run. After a failed import it stays null and Finish leaves the
            // main list alone.
            out.library = db;
            // The library's write and its syncs stay off the main thread.
            out.stored = family::StoreImported(*db, r.added);
        }
        // Not stored: the photos stay for this run (a later store may name
        // them), and the list lets the next start judge their files.
        if (out.stored) family::EndPlacement(r, true);
        return out;
    });
    Static_Val::LogEvent("album_import");
}

void FamilyPanel::SharePhoto(const PhotoInfoPtr& photo) {
    if (Busy() || !photo) return;
    // Sharing does not start from the menu. The menu's close button also sets this flag through
    // CloseMenu, and a leftover true would make OK open the menu after a share.
    backToMenu_ = false;
    std::string file = vp::Settings::Get("share_file");
    const bool download = ToDownloads("share_file");
    if (download) {
        file = DownloadScratch(photo->PhotoID, ".html");
    } else if (file.empty()) {
        vp::EnsureDir(FamilyDir());
        file = FreeName(FamilyDir(), photo->PhotoID, ".html");
    }
    Show(Words("family_share_title", "Making a web page"));
    // The worker gets its own copy of the record, so changes to the photo on the main thread do
    // not reach the page being written.
    auto copy = std::make_shared<PhotoInfo>(*photo);
    // The page writer reports no progress. A fresh zero keeps Update from showing the value the
    // last job ended with, and the bar stays empty until Finish.
    progress_ = std::make_shared<std::atomic<float>>(0.f);
    job_ = vp::BackgroundJob<family::JobResult>::Start([copy, file, download](const std::atomic<bool>&) {
        family::PageResult r = family::WritePhotoPage(*copy, file);
        family::JobResult out;
        out.work = family::JobResult::Work::Share;
        out.download = download;
        out.ok = r.ok;
        out.file = file;
        out.trouble = r.ok ? family::AlbumResult::Trouble::None : family::AlbumResult::Trouble::WriteFailed;
        out.line = r.ok ? "Web page saved as " + file : "share failed: " + r.error;
        if (r.ok) vp::Log::Info("Web page written to " + file);
        return out;
    });
    Static_Val::LogEvent("share_web_page");
}

// Polls once per frame and never waits for the worker. Widgets are changed here and in Finish, on
// the main thread, while the job itself writes only the atomic.
void FamilyPanel::Update() {
    if (!job_) return;
    if (progress_) Bar->fillAmount = progress_->load();
    if (!job_->IsDone()) return;
    // The result is taken out before the job is dropped, and the job is dropped before Finish, so
    // Busy() is already false when the OK button appears. Ok() ignores presses while busy.
    family::JobResult r = job_->Result();
    job_.reset();
    Finish(r);
}

void FamilyPanel::Finish(const family::JobResult& r) {
    // The parent closed the chooser, so there is nothing to report: the card goes without a result
    // line, and the menu returns if the work began there.
    if (r.cancelled) {
        Panel->SetActive(false);
        if (backToMenu_) Menu->SetActive(true);
        backToMenu_ = false;
        return;
    }
    // The whole list is replaced by the one built on StartImport's copy, so photos added to or
    // removed from the main list in between would be lost. The list must stay unchanged while an
    // import runs.
    if (r.ok && r.library && Static_Val::DB) {
        // Files are in place and the worker stored the records with the
        // library; the main thread only takes the new list.
        Static_Val::DB->PhotoIDs = r.library->PhotoIDs;
        if (!r.stored)
            vp::Log::Error("The library could not be stored; the imported photos are kept for this run only");
    }
    if (r.ok)
        vp::Log::Info(r.line);
    else
        vp::Log::Warning(r.line);
    if (r.ok && r.download) {
        // The browser takes a copy of the bytes; the scratch file goes.
        const std::string name = std::filesystem::path(r.file).filename().string();
        if (vp::Host::OfferDownload(r.file, name)) vp::Log::Info("Offered as a download: " + name);
        std::error_code ec;
        std::filesystem::remove(r.file, ec);
    }
    Bar->fillAmount = 1;
    // The bar is a child of its track, so hiding the track hides both and leaves room for the
    // result and OK.
    BarTrack->SetActive(false);
    Title->text = r.ok ? Words("family_done", "All done!") : Words("family_oops", "Oh dear");
    Message->text = ResultText(r);
    OkButton->SetActive(true);
}

void FamilyPanel::ShowMenu() {
    if (Busy()) return;
    // Set without notifying, so that opening the menu does not run SetTidy and write the
    // preference back. Any stored value other than 1 shows as off.
    TidyToggle->SetIsOnWithoutNotify(vp::Prefs::GetInt(PrefKeys::TidyRecordings) == 1);
    Menu->SetActive(true);
    Static_Val::LogEvent("family_album_button");
}

void FamilyPanel::CloseMenu() {
    // Work started from the menu comes back to it when the parent reads OK
    // (also after the album browser, which the menu opened).
    if (!Menu->activeSelf()) return;
    backToMenu_ = true;
    Menu->SetActive(false);
}

void FamilyPanel::SetTidy(bool on) {
    vp::Prefs::SetInt(PrefKeys::TidyRecordings, on ? 1 : 0);
    vp::Log::Info(std::string("Tidy recordings ") + (on ? "on" : "off"));
}

// Also serves as the browser's Closed handler, where the card is already hidden and the useful
// part is bringing the menu back. The flag is cleared so that it counts for one return.
void FamilyPanel::Ok() {
    if (Busy()) return;
    Panel->SetActive(false);
    if (backToMenu_) Menu->SetActive(true);
    backToMenu_ = false;
}

namespace family {
using namespace vp;

namespace {

Button* Pill(GameObject* parent, const std::string& name, const char* art, const std::string& label, Vec2 pos,
             Vec2 size) {
    auto* b = ui::PictureButton(parent, name, art, pos, size);
    // The label is smaller than its button by the inset, so a 520 by 120 pill leaves 480 by 100
    // for the words.
    ui::Label(b->gameObject(), "Label", label, kPillLabelPos, size - kPillLabelInset, kPillFont, ui::kWhite)->shadow =
        true;
    b->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(b);
    return b;
}

// The card popping in, with the floating mascot on its left.
GameObject* Card(GameObject* parent) {
    GameObject* card = ui::Picture(parent, "Card", "ui/panel", {0, 0}, kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    // The floating runs on a holder node of its own, apart from the card's entry animation, so the
    // art bobs while the card stays still.
    GameObject* holder = ui::Node(card, "FamilyArt", kArtPos, kArtSize);
    holder->AddComponent<Animator>(ui::FloatController(kArtFloat, 2.4f));
    ui::Picture(holder, "Picture", "ui/mascot_happy", {0, 0}, kArtSize)->raycastTarget = false;
    return card;
}

// Save an album, bring one in, and the tidy-recordings switch.
GameObject* BuildMenu(GameObject* root, FamilyPanel* panel) {
    GameObject* menu = ui::DimmedPanel(root, "FamilyMenu");
    GameObject* card = Card(menu);
    ui::Label(card, "FamilyMenuTitle", Words("family_title", "Family album"), {kTextX, kTitleY}, {kTextWidth, 110},
              kTitleFont, ui::kOrange)->shadow = true;
    Button* save = Pill(card, "SaveAlbumButton", "ui/btn_ok", Words("family_save", "Save an album"),
                        {kTextX, kSaveY}, kMenuButton);
    save->onClick.Connect({panel, save}, [panel, save] {
        ui::Pop(save);
        panel->ExportAlbum();
    });
    Button* open = Pill(card, "OpenAlbumButton", "ui/btn_ok", Words("family_open", "Bring in an album"),
                        {kTextX, kOpenY}, kMenuButton);
    open->onClick.Connect({panel, open}, [panel, open] {
        ui::Pop(open);
        panel->ImportAlbum();
    });
    ui::Label(card, "TidyLabel", Words("family_tidy", "Tidy recordings"), kTidyLabelPos, kTidyLabelSize, kTidyFont,
              ui::kInk, true, TextAlign::Left);
    // A clear panel carries the Toggle and gives it a tap area the size of the switch; the two
    // pictures on it just show the state.
    GameObject* sw = ui::Panel(card, "TidyToggle", kTidySwitchPos, kSwitchSize, ui::kClear, 0)->gameObject();
    auto* t = sw->AddComponent<Toggle>();
    auto* on = ui::Picture(sw, "On", "ui/switch_on", {0, 0}, kSwitchSize);
    auto* off = ui::Picture(sw, "Off", "ui/switch_off", {0, 0}, kSwitchSize);
    // The pictures let taps through to the panel beneath, which holds the Toggle.
    on->raycastTarget = off->raycastTarget = false;
    t->graphicOn = on->gameObject();
    t->graphicOff = off->gameObject();
    // Done before the handler is connected and without notifying, so building the menu does not
    // write the preference. ShowMenu loads the stored value each time.
    t->SetIsOnWithoutNotify(false);
    t->onValueChanged.Connect(panel, [panel](bool v) { panel->SetTidy(v); });
    panel->TidyToggle = t;
    auto* close = ui::PictureButton(card, "FamilyCloseButton", "ui/btn_close", kClosePos, kCloseSize);
    ui::ClickSoundOnEnter(close);
    close->onClick.Connect(panel, [panel] { panel->CloseMenu(); });
    ui::MarkBack(close);
    menu->SetActive(false);
    return menu;
}

}  // namespace

FamilyPanel* BuildFamilyPanel(GameObject* canvas) {
    GameObject* root = ui::Node(canvas, "FamilyPanel", {0, 0}, ui::kCanvasSize);
    auto* panel = root->AddComponent<FamilyPanel>();
    // The dimmer catches stray taps, and the back key, while the work runs.
    GameObject* modal = ui::DimmedPanel(root, "FamilyModal");
    // This button gets no click handler, so a press on it has no effect on the running job.
    auto* dimmer = modal->FindChild(ui::kDimmerName)->AddComponent<Button>();
    dimmer->pressFeedback = false;
    ui::MarkBack(dimmer);
    GameObject* card = Card(modal);
    // The house's card title: orange with a soft shadow, as on the other cards.
    panel->Title =
        ui::Label(card, "FamilyTitle", "", {kTextX, kTitleY}, {kTextWidth, 130}, kTitleFont, ui::kOrange);
    panel->Title->shadow = true;
    panel->Message =
        ui::Label(card, "FamilyMessage", "", {kTextX, kMessageY}, kMessageSize, kMessageFont, ui::kInk, false);
    GameObject* track = ui::Picture(card, "FamilyBarTrack", "ui/bar_track", {kTextX, kBarY}, kBarSize)->gameObject();
    ImageView* bar = ui::Picture(track, "FamilyBar", "ui/bar_fill", {0, 0}, kBarSize);
    bar->raycastTarget = false;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    auto* ok = ui::PillButton(card, "FamilyOkButton", "ui/btn_ok", Words("ok", "OK"), {kTextX, kOkY}, kOkLabel);
    ok->onClick.Connect({panel, ok}, [panel, ok] {
        ui::Pop(ok);
        panel->Ok();
    });
    // Marked as a back target like the dimmer. The button is inactive while a job runs, which
    // leaves back to the dimmer, and active once there is a result to dismiss.
    ui::MarkBack(ok);
    panel->Panel = modal;
    // BuildMenu also fills in panel->TidyToggle, which ShowMenu needs.
    panel->Menu = BuildMenu(root, panel);
    auto places = FileBrowser::DefaultPlaces();
    // Replaces the first default place with the family folder, where albums are saved by default.
    // This relies on DefaultPlaces returning at least one entry.
    places[0] = {"browse_family", FamilyPanel::FamilyDir()};
    panel->Browser = BuildFileBrowser(root, FileBrowser::Kind::Albums, places);
    // The picked path goes in as `file`, so the import skips ChooseAlbum and its settings.
    panel->Browser->Picked = [panel](const std::string& file) { panel->ImportAlbum(file); };
    panel->Browser->Closed = [panel] { panel->Ok(); };
    panel->Bar = bar;
    panel->BarTrack = track;
    panel->OkButton = ok->gameObject();
    // Hidden once everything is wired; Show brings it up when work starts.
    modal->SetActive(false);
    return panel;
}

}  // namespace family

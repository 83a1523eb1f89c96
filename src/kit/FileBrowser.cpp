/*
 * Builds and runs a touch browser that walks folders and hands back one chosen path.
 * BuildFileBrowser wires a hidden panel; Open shows it at a place, ShowPlace makes that place the
 * root, and ShowFolder lists a folder and fills the grid with tiles. A tap on a folder tile goes
 * back into ShowFolder, while a tap on a file hides the panel and calls Picked. Thumbnails arrive
 * later through a coroutine for each picture, which has to cope with its tile having gone. root_
 * and folder_ are the shared state: the title, the up button and Up all compare the two.
 */
#include "kit/FileBrowser.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit/UiKit.h"
#include "platform/engine/Input.h"
#include "platform/image/ExifOrientation.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"
#include "platform/settings/Settings.h"
#include "platform/engine/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "services/StringExtensions.h"

using namespace vp;
namespace fs = std::filesystem;

namespace {

constexpr Vec2 kViewPos{0, -120};
constexpr Vec2 kViewSize{1640, 700};
constexpr int kColumns = 4;
constexpr float kCellWidth = 400;
// Two rows of 350 fill the 700 of the view's height exactly, and four columns of 400 leave 40
// spare in its width of 1640.
constexpr float kRowHeight = 350;
constexpr Vec2 kTileSize{370, 320};
constexpr Vec2 kThumbBox{330, 220};
// Counted in characters, not bytes, so an accented name is not cut sooner than a plain one.
constexpr size_t kNameChars = 22;
constexpr Color kPlaceOn = ui::kOrange;
constexpr Color kPlaceOff = ui::kSky;
constexpr Color kTile = Color::Hex(0xEAF4FF);
constexpr Color kFolderBack = Color::Hex(0xFFC24B);
constexpr Color kFolderFront = Color::Hex(0xFFD66B);
// The card over the screen: the title between up and close, the places in
// a row under it, then the scrolled grid of folders and files.
constexpr Vec2 kCardPos{0, -10};
constexpr Vec2 kCardSize{1800, 1040};
constexpr float kTopRowY = 420;
constexpr Vec2 kTitlePos{0, kTopRowY};
constexpr Vec2 kTitleSize{1100, 100};
constexpr float kTitleFont = 64;
constexpr Vec2 kUpPos{-770, kTopRowY};
constexpr Vec2 kClosePos{780, kTopRowY};
constexpr Vec2 kCornerButtonSize{120, 120};
constexpr float kPlacesY = 300, kPlaceStep = 420;
constexpr Vec2 kPlaceSize{380, 100};
constexpr Vec2 kPlaceLabelPos{0, 2};
constexpr Vec2 kPlaceLabelSize{360, 92};
constexpr float kPlaceFont = 46;
constexpr Vec2 kEmptySize{1200, 200};
constexpr float kEmptyFont = 54;
// A tile: its art above its name.
constexpr float kTileRadius = 34;
constexpr Vec2 kArtPos{0, 30};
constexpr Vec2 kAlbumArtSize{220, 220};
constexpr Vec2 kNamePos{0, -125};
constexpr Vec2 kNameSize{350, 60};
constexpr float kNameFont = 32;
// The folder's art: a tab on the top left of its back, its front over both.
constexpr Vec2 kFolderTabPos{-70, 80};
constexpr Vec2 kFolderTabSize{130, 60};
constexpr float kFolderTabRadius = 18;
constexpr Vec2 kFolderBackSize{270, 180};
constexpr Vec2 kFolderFrontPos{0, -18};
constexpr Vec2 kFolderFrontSize{270, 150};
constexpr float kFolderRadius = 26;

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char, which a byte of a UTF-8
    // name can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Wanted(const fs::path& p, FileBrowser::Kind kind) {
    // Lower-casing the extension first lets IMG_1.JPG through as well as img_1.jpg.
    const std::string ext = Lower(p.extension().string());
    if (kind == FileBrowser::Kind::Albums) return ext == ".vpalbum";
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// "Holiday at the seaside 2024.jpg" -> "Holiday at the seasid…"; cut at a
// character boundary, not inside a multi-byte one.
std::string ShortName(const std::string& name) {
    size_t chars = 0, at = 0;
    while (at < name.size()) {
        // Reached only when a 23rd character follows, so a name of exactly 22 characters is
        // returned whole.
        if (chars == kNameChars) return name.substr(0, at) + "\xE2\x80\xA6";
        const auto c = static_cast<unsigned char>(name[at]);
        // The lead byte gives the length of the character: 0xC3 steps over two bytes, 0xE2 over
        // three. A stray continuation byte counts as one, so the loop moves on even through
        // malformed text.
        at += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        ++chars;
    }
    return name;
}

// A value of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::string UserDir(const std::string& home, const std::string& key, const std::string& fallback) {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME means .config under home. If the file cannot be opened,
    // the loop below reads nothing and the fallback folder is returned.
    const fs::path file = (cfg && *cfg ? fs::path(cfg) : fs::path(home) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The key must open the line and be followed at once by the equals sign, so commented
        // lines and longer keys are passed over.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Drops the five characters of $HOME: with home /home/me, $HOME/Pictures becomes
        // /home/me/Pictures.
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // Only an absolute path is accepted; after anything else the search goes on and may end in
        // the fallback.
        if (!v.empty() && v.front() == '/') return v;
    }
    return (fs::path(home) / fallback).string();
}

Button* PlaceButton(GameObject* parent, const std::string& name, const std::string& key, Vec2 pos) {
    // A radius of half the height, 50 of 100, rounds the ends into half circles.
    ImageView* pill = ui::Panel(parent, name, pos, kPlaceSize, kPlaceOff, kPlaceSize.y / 2);
    auto* b = pill->gameObject()->AddComponent<Button>();
    ui::Label(pill->gameObject(), "Label", StringExtensions::Localize(key), kPlaceLabelPos, kPlaceLabelSize, kPlaceFont,
              ui::kWhite);
    pill->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(b);
    return b;
}

// A folder drawn from two rounded plates: its tab and its body.
void FolderArt(GameObject* parent) {
    // None of the plates takes taps, so a finger on the art reaches the tile's button.
    ui::Panel(parent, "Tab", kFolderTabPos, kFolderTabSize, kFolderBack, kFolderTabRadius)->raycastTarget = false;
    ui::Panel(parent, "Back", {0, 0}, kFolderBackSize, kFolderBack, kFolderRadius)->raycastTarget = false;
    ui::Panel(parent, "Front", kFolderFrontPos, kFolderFrontSize, kFolderFront, kFolderRadius)->raycastTarget = false;
}

}  // namespace

std::vector<FileBrowser::Entry> FileBrowser::List(const std::string& dir, Kind kind, size_t max) {
    std::vector<Entry> folders, files;
    std::error_code ec;
    // The error_code forms report failure without throwing. With skip_permission_denied, a folder
    // that may not be read gives an empty list and leaves ec clear, so the warning below is for
    // other errors, such as a missing folder.
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // An error in the middle of the walk ends the loop, and the entries gathered so far are still
    // sorted and returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate code for each entry: one that cannot be examined is left out without ending
        // the walk, as setting ec would.
        std::error_code e2;
        if (it->is_directory(e2)) {
            folders.push_back({p.string(), name, true});
        } else if (it->is_regular_file(e2) && Wanted(p, kind)) {
            files.push_back({p.string(), name, false});
        }
    }
    if (ec) Log::Warning("Browser: cannot read the folder " + dir + ": " + ec.message());
    // By name, as a file manager shows them (a camera's names sort by date).
    auto byName = [](const Entry& a, const Entry& b) {
        const std::string x = Lower(a.name), y = Lower(b.name);
        // Names that differ only in case, such as A.jpg and a.jpg, fall back to the exact bytes,
        // so their order does not depend on how the disk lists them.
        return x != y ? x < y : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<Entry> out = std::move(folders);
    for (auto& f : files) out.push_back(std::move(f));
    // The cut comes after the join, so folders take the room first: with 100 folders and 50
    // pictures, a max of 120 keeps the first 20 pictures.
    if (out.size() > max) out.resize(max);
    return out;
}

std::vector<FileBrowser::Place> FileBrowser::DefaultPlaces() {
    const char* h = std::getenv("HOME");
    // Without a usable HOME the places are worked out from the root folder.
    const std::string home = h && *h ? h : "/";
    return {
        {"browse_pictures", Settings::Get("browse_pictures", UserDir(home, "XDG_PICTURES_DIR", "Pictures"))},
        {"browse_downloads", Settings::Get("browse_downloads", UserDir(home, "XDG_DOWNLOAD_DIR", "Downloads"))},
        {"browse_home", Settings::Get("browse_home", home)},
    };
}

bool FileBrowser::CheckWiring() {
    // PlaceButtons may be fewer than the places (at most three are shown).
    return vp::CheckWires(*this, "FileBrowser",
                          {{"Content", Content}, {"Title", Title}, {"Empty", Empty}, {"UpButton", UpButton}});
}

void FileBrowser::Open() {
    gameObject()->SetActive(true);
    // The order of places is the order of preference.
    for (size_t i = 0; i < places.size(); ++i) {
        std::error_code ec;
        if (fs::is_directory(places[i].path, ec)) {
            ShowPlace(i);
            return;
        }
    }
    // No place exists, so the last one is shown anyway with the empty note. With no places at all,
    // size() - 1 wraps to a huge index, which ShowPlace turns away.
    ShowPlace(places.size() - 1);
}

void FileBrowser::Close() {
    gameObject()->SetActive(false);
    // Runs only when the browser is closed without a choice; picking a file hides the panel
    // directly and calls Picked instead.
    if (Closed) Closed();
}

void FileBrowser::ShowPlace(size_t index) {
    if (index >= places.size()) return;
    // The root and its label must be set before ShowFolder, which compares the folder with root_
    // to choose the title and to show or hide the up button.
    root_ = places[index].path;
    rootLabel_ = StringExtensions::Localize(places[index].key);
    // Button i belongs to place i; a place without a button can still be shown, and then no button
    // is lit.
    for (size_t i = 0; i < PlaceButtons.size(); ++i)
        if (auto* img = PlaceButtons[i]->gameObject()->GetComponent<ImageView>())
            img->color = i == index ? kPlaceOn : kPlaceOff;
    ShowFolder(root_);
}

void FileBrowser::Up() {
    // With the root at /home/me/Pictures, Up from its folder a returns there, and a further call
    // does nothing.
    if (folder_ == root_) return;
    ShowFolder(fs::path(folder_).parent_path().string());
}

void FileBrowser::ShowFolder(const std::string& dir) {
    folder_ = dir;
    // A place's own folder goes by the place's name ("Pictures", not "Bilder").
    const std::string leaf = fs::path(dir).filename().string();
    // A path such as / has no last part, so it is shown as it stands instead of as an empty title.
    Title->text = dir == root_ ? rootLabel_ : ShortName(leaf.empty() ? dir : leaf);
    UpButton->gameObject()->SetActive(folder_ != root_);
    for (auto& child : Content->children()) GameObject::Destroy(child.get());
    const std::vector<Entry> entries = List(dir, kind);
    // Rounds up so that a part-filled row counts: nine entries give (9 + 3) / 4 = 3 rows, a height
    // of 1050. Fewer than two rows still fill the view's 700.
    const int rows = int((entries.size() + kColumns - 1) / kColumns);
    const float height = std::max(kViewSize.y, float(rows) * kRowHeight);
    Content->size = {kViewSize.x, height};
    // Lines the top of the content up with the top of the view, which also undoes any earlier
    // scrolling. For a height of 1050 the centre goes to 350 - 525 = -175, which puts the top edge
    // at 350.
    Content->localPosition = {0, kViewSize.y / 2 - height / 2};
    for (size_t i = 0; i < entries.size(); ++i) AddTile(entries[i], int(i), height);
    Empty->SetActive(entries.empty());
}

void FileBrowser::AddTile(const Entry& e, int index, float contentHeight) {
    const int row = index / kColumns, col = index % kColumns;
    // Positions are measured from the centre of the content. Index 5 is row 1, column 1: x is (1 -
    // 1.5) * 400 = -200, and in a content 1050 high y is 525 - 175 - 350 = 0.
    const Vec2 pos{(float(col) - (kColumns - 1) / 2.f) * kCellWidth,
                   contentHeight / 2 - kRowHeight / 2 - float(row) * kRowHeight};
    const std::string name = e.folder ? "BrowserFolder" : kind == Kind::Albums ? "BrowserAlbum" : "BrowserPicture";
    ImageView* card = ui::Panel(Content, name, pos, kTileSize, kTile, kTileRadius);
    GameObject* tile = card->gameObject();
    auto* b = tile->AddComponent<Button>();
    tile->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(b);
    GameObject* art = ui::Node(tile, "Art", kArtPos, kThumbBox);
    if (e.folder) {
        FolderArt(art);
    } else if (kind == Kind::Albums) {
        // Albums share one fixed picture; the album file is not opened for its tile.
        ui::Picture(art, "Album", "ui/mascot_happy", {0, 0}, kAlbumArtSize)->raycastTarget = false;
    } else {
        // Stays in view while the thumbnail loads, and for good if loading fails.
        ImageView* empty = ui::Picture(art, "Placeholder", "ui/thumb_empty", {0, 0}, kThumbBox);
        empty->raycastTarget = false;
        empty->preserveAspect = true;
        GameObject* zoneObj = ui::Node(art, "Thumb", {0, 0}, kThumbBox);
        auto* zone = zoneObj->AddComponent<ImageView>();
        zone->raycastTarget = false;
        // Hidden until LoadThumb has given it a texture and a size.
        zoneObj->SetActive(false);
        // The Ref lets the coroutine notice that the tile was destroyed, for instance because
        // another folder was opened meanwhile.
        StartCoroutine(LoadThumb(MakeRef(zone), e.path, kThumbBox));
    }
    ui::Label(tile, "Name", ShortName(e.name), kNamePos, kNameSize, kNameFont, ui::kInk, true);
    // The handler needs its own copy, since e refers into a list that is local to ShowFolder and
    // gone by the time of a tap.
    const Entry entry = e;
    b->onClick.Connect({this, b}, [this, b, entry] {
        ui::Pop(b);
        if (entry.folder) {
            ShowFolder(entry.path);
            return;
        }
        Log::Info("Browser: picked " + entry.path);
        // Hidden before the call, so Picked may open another panel or even this browser again
        // without it being hidden afterwards.
        gameObject()->SetActive(false);
        if (Picked) Picked(entry.path);
    });
}

// The parameters are taken by value because the coroutine runs on after its caller's variables are
// gone.
Routine FileBrowser::LoadThumb(Ref<ImageView> zone, std::string path, Vec2 box) {
    // Layout units are scaled to screen pixels: a screen 3840 wide gives 2 and asks for 660 by
    // 440, while one narrower than 1920 keeps 1.
    const float px = std::max(1.f, float(Screen::width()) / 1920.f);
    const DecodeHint hint{int(std::ceil(box.x * px)), int(std::ceil(box.y * px))};
    UrlRequestPtr request = UrlLoader::Start(FileUrlFromPath(path), UrlResult::Picture, hint);
    co_await request;
    // The wait may have outlasted the tile, so the reference is tested before anything is touched.
    if (!zone) co_return;
    if (!request->Error().empty() || !request->Picture()) {
        Log::Warning("Browser: no thumbnail for " + path + " (" + request->Error() + ")");
        co_return;
    }
    const auto& bytes = request->Bytes();
    // The orientation is read from the file's own bytes and applied before measuring, because a
    // quarter turn swaps width and height.
    Image img = ApplyOrientation(*request->Picture(), JpegOrientation(bytes.data(), bytes.size()));
    // The smaller ratio fits the whole picture in the box without stretching it: 600 by 800 in 330
    // by 220 gives 0.275, so it is shown at 165 by 220.
    const float k = std::min(box.x / float(img.width), box.y / float(img.height));
    ImageView* view = zone.get();
    GameObject* object = view ? view->gameObject() : nullptr;
    if (!object) co_return;
    // The image is moved away here, so the size below is read from the texture.
    TexturePtr texture = Texture::FromImage(std::move(img), path);
    view->texture = texture;
    object->size = {float(texture->width()) * k, float(texture->height()) * k};
    object->SetActive(true);
    if (GameObject* row = object->parent())
        if (auto* holder = row->FindChild("Placeholder")) holder->SetActive(false);
}

FileBrowser* BuildFileBrowser(GameObject* canvas, FileBrowser::Kind kind, std::vector<FileBrowser::Place> places) {
    GameObject* panel = ui::DimmedPanel(canvas, "FileBrowser");
    ui::Picture(panel, "Card", "ui/panel", kCardPos, kCardSize)->raycastTarget = true;
    auto* fb = panel->AddComponent<FileBrowser>();
    fb->kind = kind;
    // Set before the place buttons are made, since the loop below reads the places from the
    // component.
    fb->places = std::move(places);
    fb->Title = ui::Label(panel, "BrowserTitle", "", kTitlePos, kTitleSize, kTitleFont, ui::kOrange);
    fb->Title->shadow = true;
    fb->Title->shadowColor = ui::kGlow;

    Button* up = ui::PictureButton(panel, "BrowserUp", "ui/btn_back", kUpPos, kCornerButtonSize);
    up->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(up);
    up->onClick.Connect({fb, up}, [fb, up] {
        ui::Pop(up);
        fb->Up();
    });
    fb->UpButton = up;
    Button* close = ui::PictureButton(panel, "BrowserClose", "ui/btn_close", kClosePos, kCornerButtonSize);
    close->gameObject()->AddComponent<Animator>(ui::PopController());
    ui::ClickSoundOnEnter(close);
    close->onClick.Connect({fb, close}, [fb, close] {
        ui::Pop(close);
        fb->Close();
    });
    // Escape and the back key close the browser.
    ui::MarkBack(close);

    const char* names[] = {"BrowserPlace_Pictures", "BrowserPlace_Downloads", "BrowserPlace_Home"};
    // Stops at three, the number of object names. The buttons stand at -420, 0 and 420, so a
    // shorter list fills from the left.
    for (size_t i = 0; i < fb->places.size() && i < 3; ++i) {
        Button* b = PlaceButton(panel, names[i], fb->places[i].key, {(float(i) - 1.f) * kPlaceStep, kPlacesY});
        b->onClick.Connect({fb, b}, [fb, b, i] {
            ui::Pop(b);
            fb->ShowPlace(i);
        });
        fb->PlaceButtons.push_back(b);
    }

    GameObject* view = ui::Panel(panel, "BrowserView", kViewPos, kViewSize, ui::kClear, 0)->gameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Cuts off the tiles that scroll beyond the view, which would otherwise be drawn over the
    // place buttons.
    view->AddComponent<RectMask>();
    // Starts at the view's size; ShowFolder gives it the height its rows need.
    fb->Content = ui::Node(view, "Content", {0, 0}, kViewSize);
    scroll->content = fb->Content;
    const std::string emptyKey = kind == FileBrowser::Kind::Albums ? "browse_no_albums" : "browse_no_pictures";
    GameObject* empty = ui::Node(panel, "BrowserEmpty", kViewPos, kEmptySize);
    ui::Label(empty, "Text", StringExtensions::Localize(emptyKey), {0, 0}, kEmptySize, kEmptyFont, ui::kInk);
    empty->SetActive(false);
    fb->Empty = empty;
    // Hidden only once everything is wired; Open shows it.
    panel->SetActive(false);
    return fb;
}

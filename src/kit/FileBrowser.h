#pragma once
// The app's own file browser, made for a finger: big tiles of the pictures
// (or family albums) in a folder and of the folders in it, a back step to
// the folder above, and the three places a family keeps pictures in (the
// XDG Pictures folder, Downloads, home). It is used where the desktop has
// no file chooser, and offered beside it. A tap on a file hands its path to
// `Picked` and closes the browser.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

class FileBrowser : public vp::Component {
public:
    enum class Kind { Pictures, Albums };
    struct Place {
        std::string key;   // the label's text key
        std::string path;  // the folder
    };
    struct Entry {
        std::string path;
        std::string name;
        bool folder = false;
    };
    // At most this many tiles a folder.
    static constexpr size_t kMaxEntries = 120;

    Kind kind = Kind::Pictures;
    std::function<void(const std::string&)> Picked;
    std::function<void()> Closed;

    // Wired by BuildFileBrowser.
    vp::GameObject* Content = nullptr;
    vp::Text* Title = nullptr;
    vp::GameObject* Empty = nullptr;
    vp::Button* UpButton = nullptr;
    std::vector<vp::Button*> PlaceButtons;
    std::vector<Place> places;

    bool CheckWiring() override;
    // Shows the browser at the first place that exists.
    void Open();
    void Close();
    void ShowPlace(size_t index);
    void ShowFolder(const std::string& dir);
    // The folder above, never above the place it started from.
    void Up();
    const std::string& Folder() const { return folder_; }

    // The folders first, then the files of `kind`, each by name, hidden ones
    // left out, at most `max` in all; nothing for a folder that cannot be
    // read.
    static std::vector<Entry> List(const std::string& dir, Kind kind, size_t max = kMaxEntries);
    // The XDG Pictures and Downloads folders (from user-dirs.dirs) and home;
    // the settings `browse_pictures`, `browse_downloads` and `browse_home`
    // name others (for scripted runs).
    static std::vector<Place> DefaultPlaces();

private:
    void AddTile(const Entry& e, int index, float contentHeight);
    vp::Routine LoadThumb(vp::Ref<vp::ImageView> zone, std::string path, vp::Vec2 box);
    std::string folder_;
    std::string root_;
    std::string rootLabel_;
};

// The full-screen panel "FileBrowser" over `canvas`, inactive until Open.
// `places`: three at most, each with its button.
FileBrowser* BuildFileBrowser(vp::GameObject* canvas, FileBrowser::Kind kind,
                              std::vector<FileBrowser::Place> places = FileBrowser::DefaultPlaces());

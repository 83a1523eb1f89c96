#pragma once
// "Recently deleted": the parents' panel over the own photos deleted in the
// last 30 days, newest first, each with its thumbnail, the days it has left,
// a button that puts it back where it stood and one that removes it with its
// files. Built into every screen that offers it (the main menu's settings,
// edit mode of the own category); reached through the parental gate.
#include <functional>
#include <string>
#include <vector>

#include "core/DeletedPhotos.h"
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class BinPanel : public vp::Component {
public:
    static BinPanel* Instance() { return instance_.get(); }
    static constexpr int kShown = 6;  // two rows of three, newest first

    vp::GameObject* Panel = nullptr;
    vp::GameObject* Empty = nullptr;
    std::vector<vp::GameObject*> Entries;  // "BinEntry0".."BinEntry5"
    // Told after a photo came back, so the screen can show it.
    std::function<void()> Changed;

    bool CheckWiring() override;
    void Awake() override;
    // Removes what has waited 30 days, then shows the list.
    void Show();
    void Close();
    void Restore(const std::string& photoId);
    void RemoveForGood(const std::string& photoId);
    const std::vector<DeletedPhoto>& Listed() const { return listed_; }

private:
    void Fill();
    vp::Routine LoadThumb(vp::Ref<vp::GameObject> slot, std::string photoId);
    std::vector<DeletedPhoto> listed_;
    static inline vp::Ref<BinPanel> instance_;
};

namespace kit {
// The panel "BinPanel" under `canvas`, hidden, and its component.
BinPanel* BuildBinPanel(vp::GameObject* canvas);
}  // namespace kit

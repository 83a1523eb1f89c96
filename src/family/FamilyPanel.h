#pragma once
// The parents' panel for family sharing: exporting an album, importing one,
// and writing a photo as a web page. The work runs off the main thread
// while the panel shows its progress; the result is one friendly line and
// an OK button. The library changes only on the main thread, after an
// import's files are all in place.
#include <atomic>
#include <memory>
#include <string>

#include "core/PhotoInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/task/BackgroundJob.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

class DataBase;

namespace family {
struct JobResult {
    bool ok = false;
    std::string line;                  // what the parent reads
    std::shared_ptr<DataBase> library; // an import's new library, to apply on the main thread
    int photos = 0;
};
}  // namespace family

class FamilyPanel : public vp::Component {
public:
    static FamilyPanel* Instance() { return instance_.get(); }

    vp::GameObject* Panel = nullptr;
    vp::Text* Title = nullptr;
    vp::Text* Message = nullptr;
    vp::ImageView* Bar = nullptr;
    vp::GameObject* BarTrack = nullptr;
    vp::GameObject* OkButton = nullptr;

    void Awake() override;
    void Update() override;

    // Each starts its work at once; the destination or source is the
    // setting "album_file" / "share_file" when set, else a free name in the
    // folder "family_dir" (default: ~/Documents/Voiced Photos).
    void ExportAlbum();
    void ImportAlbum(const std::string& file);
    void SharePhoto(const PhotoInfoPtr& photo);
    void Ok();
    bool Busy() const { return job_ != nullptr; }

    // Where a new album or page goes: `dir`/`stem``ext`, or with -2, -3...
    static std::string FreeName(const std::string& dir, const std::string& stem, const std::string& ext);
    static std::string FamilyDir();

private:
    void Show(const std::string& title);
    void Finish(const family::JobResult& r);

    vp::BackgroundJobPtr<family::JobResult> job_;
    std::shared_ptr<std::atomic<float>> progress_;
    static inline vp::Ref<FamilyPanel> instance_;
};

namespace family {
// The hidden panel "FamilyPanel" over everything else under `canvas`.
FamilyPanel* BuildFamilyPanel(vp::GameObject* canvas);
}  // namespace family

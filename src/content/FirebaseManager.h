#pragma once
// The content-pack patcher: asks whether to fetch the sample pictures and
// voices of the child's age band, downloads the pack with a progress bar,
// installs it safely (sample media only, see PackFiles.h), checks that every
// file the band's sample photos name is there and decodes, and only then
// stores the band's marker and opens the category screen. A pack that falls
// short shows the failed card; the library keeps its records and the band
// can be tried again. One instance lives across scene changes; the hub
// reuses it.
//
// The transfer, the unpacking, the file check and the connectivity probe run
// off the main thread; the routines here only poll them once per frame, so
// the bar keeps moving.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "kit/PackPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

class FirebaseManager : public vp::Component, public PackPanel {
public:
    vp::GameObject* PatcherPanel = nullptr;
    vp::GameObject* QuestionPanel = nullptr;
    vp::GameObject* LoadingProgress = nullptr;
    vp::GameObject* InternetErrorPanel = nullptr;
    vp::ImageView* ProgressBar = nullptr;  // fill amount 0..1
    vp::Button* ContinueButton = nullptr;
    // Shown while the probe runs, and after a failed download (with a way to
    // try again or leave).
    vp::GameObject* CheckingPanel = nullptr;
    vp::GameObject* FailedPanel = nullptr;
    vp::Text* ProgressText = nullptr;  // "42%"

    std::vector<std::string> PhotoIDList;
    std::vector<std::string> AudioIDList;

    static FirebaseManager* Instance() { return instance_.get(); }

    bool CheckWiring() override;
    void Awake() override;
    void OnDestroy() override;

    void Control() override;
    void CalculateAssets();
    void AccepDownloadButton();
    void CancelDonwloadButton();
    // The failed panel's buttons.
    void TryAgainButton();
    void BackButton();
    vp::Routine GetResourcesFromServer();
    vp::Routine ControlResources();
    static bool FileCheck(const std::string& FolderName, const std::string& FileName);

    bool IsDownloading() const { return downloading_; }

private:
    vp::Routine Probe();
    void ShowQuestion();
    void ShowOnly(vp::GameObject* panel);
    void Fail(const std::string& error);
    void Close();
    void SetFill(float f);

    static inline vp::Ref<FirebaseManager> instance_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int age_ = 0;  // the band being downloaded
    bool downloading_ = false;
    bool checking_ = false;  // the band is installed and the category screen is loading
};

// The patcher's states: asking, checking the connection, downloading,
// installing, checking files, failed, closed.
#include "content/FirebaseManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/AppEvents.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/ConnectionProbe.h"
#include "platform/net/FileUrl.h"
#include "platform/net/Network.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/task/BackgroundJob.h"
#include "platform/zip/ZipInstaller.h"

using namespace vp;

namespace {

uint64_t PackLimitBytes() {
    long mb = 512;
    try {
        mb = std::stol(Settings::Get("content_pack_max_mb", "512"));
    } catch (...) {
    }
    if (mb <= 0) mb = 512;
    return uint64_t(mb) << 20;
}

struct FileCheckResult {
    std::vector<std::string> missingPhotos;  // names from PhotoIDList, in order
    std::vector<std::string> missingClips;   // names from AudioIDList, in order
};

}  // namespace

void FirebaseManager::Awake() {
    auto* other = instance_.get();
    auto* otherObject = other ? other->gameObject() : nullptr;
    if (other != this && otherObject && !otherObject->destroyed()) {
        GameObject::Destroy(gameObject());
        return;
    }
    instance_ = MakeRef(this);
    World::Get().DontDestroyOnLoad(gameObject());
    // Owned by this component: it is dropped with it.
    AppEvents::Foreground().Connect(weak_from_this(), [this] {
        if (GameObject* g = gameObject(); g && !g->destroyed() && g->activeInHierarchy()) Close();
    });
}

void FirebaseManager::OnDestroy() {
    if (cancel_) cancel_->store(true);
    if (instance_.get() == this) instance_.reset();
}

void FirebaseManager::ShowOnly(GameObject* panel) {
    if (GameObject* dim = gameObject()->FindChild("Dimmer")) dim->SetActive(true);
    for (GameObject* p : {QuestionPanel, LoadingProgress, CheckingPanel, FailedPanel})
        if (p) p->SetActive(p == panel);
    if (PatcherPanel) PatcherPanel->SetActive(panel != InternetErrorPanel);
    if (InternetErrorPanel) InternetErrorPanel->SetActive(panel == InternetErrorPanel);
}

void FirebaseManager::SetFill(float f) {
    if (ProgressBar) ProgressBar->fillAmount = std::clamp(f, 0.f, 1.f);
    if (ProgressText) ProgressText->text = std::to_string(int(std::clamp(f, 0.f, 1.f) * 100 + 0.5f)) + "%";
}

void FirebaseManager::Control() {
    gameObject()->SetActive(true);
    if (Prefs::HasKey(PrefKeys::ResourcesDownloaded(Prefs::GetInt(PrefKeys::Age)))) {
        gameObject()->SetActive(false);
        return;
    }
    if (downloading_) {
        // Opened again while a download runs: show it, start nothing.
        ShowOnly(LoadingProgress);
        return;
    }
    // A pack in a local folder (the default build) needs no network.
    if (Network::IsReachable() || HasScheme(Settings::Get("content_pack_url"), "file")) {
        ShowQuestion();
        return;
    }
    // The platform says there is no network: ask the probe for a second
    // opinion without holding up the frames.
    ShowOnly(CheckingPanel);
    StopCoroutine("Probe");
    StartCoroutine(Probe(), "Probe");
}

Routine FirebaseManager::Probe() {
    auto job = vp::ControlConnectionAsync();
    co_await job;
    if (job->Result())
        ShowQuestion();
    else
        ShowOnly(InternetErrorPanel);
}

void FirebaseManager::ShowQuestion() {
    CalculateAssets();
    ShowOnly(QuestionPanel);
    if (ContinueButton) ContinueButton->interactable = true;
}

void FirebaseManager::CalculateAssets() {
    PhotoIDList.clear();
    AudioIDList.clear();
    int age = Prefs::GetInt(PrefKeys::Age);
    if (!Static_Val::DB) return;
    for (auto& photo : Static_Val::DB->PhotoIDs) {
        if (!photo) continue;
        bool sample = !photo->MadebyUser && photo->PhotoCategory != PhotoCategory::None;
        bool expected = age == 3 ? (sample && photo->PhotoAge == 3) || photo->PhotoAge == 1
                                 : sample && photo->PhotoAge == age;
        if (!expected) continue;
        for (auto& clip : photo->AudioInfos)
            if (clip) AudioIDList.push_back(clip->AudioID);
        PhotoIDList.push_back(photo->PhotoID);
        PhotoIDList.push_back(photo->PhotoID + "_thumb");
    }
}

void FirebaseManager::AccepDownloadButton() {
    if (downloading_) return;  // one download at a time
    Static_Val::LogEvent("file_downloading_dialogue_continue");
    CalculateAssets();
    if (ContinueButton) ContinueButton->interactable = false;
    SetFill(0);
    ShowOnly(LoadingProgress);
    downloading_ = true;
    StartCoroutine(GetResourcesFromServer(), "GetResourcesFromServer");
}

void FirebaseManager::TryAgainButton() {
    if (downloading_) return;
    AccepDownloadButton();
}

void FirebaseManager::BackButton() {
    Static_Val::LogEvent("file_downloading_back_button");
    Close();
}

void FirebaseManager::CancelDonwloadButton() {
    Static_Val::LogEvent("file_downloading_dialogue_later");
    Close();
}

void FirebaseManager::Close() {
    // The marker is already stored while the files are checked: the check
    // must finish and drop what is missing, so it is not cut short.
    if (checking_) return;
    // Abandons a running transfer or unpack: the loader drops its partial
    // file, the installer its staging folder; no marker is stored.
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    StopAllCoroutines();
    downloading_ = false;
    SetFill(0);
    if (LoadingProgress) LoadingProgress->SetActive(false);
    gameObject()->SetActive(false);
}

void FirebaseManager::Fail(const std::string& error) {
    Log::Error(error);
    downloading_ = false;
    cancel_.reset();
    ShowOnly(FailedPanel);
}

Routine FirebaseManager::GetResourcesFromServer() {
    age_ = Prefs::GetInt(PrefKeys::Age);
    const std::string url = Settings::Get("content_pack_url");
    if (url.empty()) {
        Fail("No content-pack address is set (content_pack_url)");
        co_return;
    }
    const uint64_t limit = PackLimitBytes();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto cancel = cancel_;
    auto tooLarge = std::make_shared<std::atomic<bool>>(false);
    const std::string archive = Paths::CacheDir() + "/Data.zip";
    // The size cap is enforced while the bytes arrive, from the announced
    // length when there is one and from the count otherwise.
    auto request = UrlLoader::StartToFile(
        url, archive,
        [cancel, tooLarge, limit](uint64_t now, uint64_t total) {
            if (now > limit || total > limit) {
                tooLarge->store(true);
                cancel->store(true);
            }
        },
        cancel);
    while (!request->IsDone()) {
        SetFill(0.9f * request->Progress());
        co_await NextFrame{};
    }
    if (tooLarge->load()) {
        Fail("Content pack refused: larger than " + std::to_string(limit >> 20) + " MB (" + url + ")");
        co_return;
    }
    if (!request->Error().empty()) {
        Fail(request->Error());
        co_return;
    }
    SetFill(0.95f);

    auto progress = std::make_shared<std::atomic<float>>(0.f);
    auto job = BackgroundJob<ZipInstallResult>::Start([archive, cancel, progress, limit](const std::atomic<bool>&) {
        ZipInstallOptions o;
        o.limits.max_archive_bytes = limit;
        o.limits.max_total_bytes = limit;
        o.cancel = cancel;
        o.progress = [progress](float f) { progress->store(f, std::memory_order_relaxed); };
        return ZipInstaller::Install(archive, Paths::DataDir(), o);
    });
    while (!job->IsDone()) {
        SetFill(0.95f + 0.05f * progress->load(std::memory_order_relaxed));
        co_await NextFrame{};
    }
    const ZipInstallResult& result = job->Result();
    if (!result.ok) {
        Fail(result.error);
        co_return;
    }
    SetFill(1);
    Log::Info("Download Complated !!!");
    Prefs::SetString(PrefKeys::ResourcesDownloaded(age_), "All");
    StartCoroutine(ControlResources(), "ControlResources");
}

bool FirebaseManager::FileCheck(const std::string& FolderName, const std::string& FileName) {
    const std::string folder = Paths::DataDir() + "/" + FolderName;
    if (FileExists(folder + "/" + FileName)) return true;
    if (!std::filesystem::is_directory(folder)) EnsureDir(folder);
    return false;
}

Routine FirebaseManager::ControlResources() {
    checking_ = true;
    auto job = BackgroundJob<FileCheckResult>::Start(
        [photos = PhotoIDList, clips = AudioIDList](const std::atomic<bool>&) {
            FileCheckResult r;
            for (auto& name : photos)
                if (!FileCheck("Photos", name + ".jpg")) r.missingPhotos.push_back(name);
            for (auto& name : clips)
                if (!FileCheck("Sounds", name + ".wav")) r.missingClips.push_back(name);
            return r;
        });
    co_await job;
    const FileCheckResult& check = job->Result();

    std::set<PhotoInfo*> drop;
    static const std::vector<PhotoInfoPtr> kNone;
    const auto& photos = Static_Val::DB ? Static_Val::DB->PhotoIDs : kNone;
    for (auto& name : check.missingPhotos) {
        Log::Info("File Missing : " + name + ".jpg");
        for (auto& p : photos)
            if (p && p->PhotoID == name) drop.insert(p.get());
    }
    for (auto& name : check.missingClips) {
        Log::Info("File Missing : " + name + ".wav");
        for (auto& p : photos) {
            if (!p) continue;
            for (auto& c : p->AudioInfos)
                if (c && c->AudioID == name) drop.insert(p.get());
        }
    }
    if (!drop.empty() && Static_Val::DB) {
        std::erase_if(Static_Val::DB->PhotoIDs, [&](const PhotoInfoPtr& p) { return p && drop.count(p.get()); });
        LibraryLoader::Store(*Static_Val::DB);
    }
    downloading_ = false;
    checking_ = false;
    cancel_.reset();
    World::Get().LoadScene("Category");
    // The panels must not cover the category screen, not even for a frame.
    if (PatcherPanel) PatcherPanel->SetActive(false);
    if (GameObject* dim = gameObject()->FindChild("Dimmer")) dim->SetActive(false);
    co_await NextFrame{};
    SetFill(0);
    gameObject()->SetActive(false);
}

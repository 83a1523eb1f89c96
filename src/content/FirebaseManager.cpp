// The patcher's states: asking, checking the connection, downloading,
// installing, checking files, failed, closed.
#include "content/FirebaseManager.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "content/PackFiles.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/AppEvents.h"
#include "platform/engine/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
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

// What the pack's install did, and what the band's check found after it.
struct PackResult {
    ZipInstallResult install;
    std::vector<std::string> missing;  // file names under the data dir, in list order
    std::vector<std::string> broken;   // present but not decodable, with the reason
};

// Every file the band's records name is there and decodes: the pictures
// through the picture loader, the clips through the sound readers.
void CheckBand(const std::vector<std::string>& photos, const std::vector<std::string>& clips, PackResult& r) {
    const std::string data = Paths::DataDir();
    for (auto& name : photos) {
        const std::string file = name + ".jpg";
        if (!FirebaseManager::FileCheck("Photos", file)) {
            r.missing.push_back(file);
            continue;
        }
        std::string why;
        // A small hint decodes every byte of the picture at little cost.
        if (!LoadImageFile(data + "/Photos/" + file, &why, DecodeHint{64, 64}))
            r.broken.push_back(file + " (" + why + ")");
    }
    for (auto& name : clips) {
        const std::string file = name + ".wav";
        if (!FirebaseManager::FileCheck("Sounds", file)) {
            r.missing.push_back(file);
            continue;
        }
        std::string why;
        if (!LoadSoundFile(data + "/Sounds/" + file, &why)) r.broken.push_back(file + " (" + why + ")");
    }
}

}  // namespace

bool FirebaseManager::CheckWiring() {
    return vp::CheckWires(*this, "FirebaseManager",
                          {{"PatcherPanel", PatcherPanel}, {"QuestionPanel", QuestionPanel},
                           {"LoadingProgress", LoadingProgress}, {"InternetErrorPanel", InternetErrorPanel},
                           {"ProgressBar", ProgressBar}, {"ContinueButton", ContinueButton},
                           {"CheckingPanel", CheckingPanel}, {"FailedPanel", FailedPanel},
                           {"ProgressText", ProgressText}});
}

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
    for (GameObject* p : {QuestionPanel, LoadingProgress, CheckingPanel, FailedPanel}) p->SetActive(p == panel);
    PatcherPanel->SetActive(panel != InternetErrorPanel);
    InternetErrorPanel->SetActive(panel == InternetErrorPanel);
}

void FirebaseManager::SetFill(float f) {
    ProgressBar->fillAmount = std::clamp(f, 0.f, 1.f);
    ProgressText->text = std::to_string(int(std::clamp(f, 0.f, 1.f) * 100 + 0.5f)) + "%";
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
    ContinueButton->interactable = true;
}

void FirebaseManager::CalculateAssets() {
    PhotoIDList.clear();
    AudioIDList.clear();
    int age = Prefs::GetInt(PrefKeys::Age);
    if (!Static_Val::DB) return;
    for (auto& photo : Static_Val::DB->PhotoIDs) {
        if (!photo) continue;
        // Only sample photos: a pack may not write an own photo's files, and
        // built-in ones come with the app.
        bool sample = !photo->MadebyUser && photo->PhotoCategory != PhotoCategory::None &&
                      photo->PhotoCategory != PhotoCategory::User;
        bool expected = sample && (photo->PhotoAge == age || (age == 3 && photo->PhotoAge == 1));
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
    ContinueButton->interactable = false;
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
    // The marker is stored and the category screen is on its way.
    if (checking_) return;
    // Abandons a running transfer or unpack: the loader drops its partial
    // file, the installer its staging folder; no marker is stored.
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    StopAllCoroutines();
    downloading_ = false;
    SetFill(0);
    LoadingProgress->SetActive(false);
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
    const std::set<std::string> ownIds = Static_Val::DB ? content::OwnIds(*Static_Val::DB) : std::set<std::string>{};
    auto job = BackgroundJob<PackResult>::Start([archive, cancel, progress, limit, ownIds, photos = PhotoIDList,
                                                 clips = AudioIDList](const std::atomic<bool>&) {
        const std::string data = Paths::DataDir();
        const std::set<std::string> placed = content::PlacedByPacks(data);
        ZipInstallOptions o;
        o.limits.max_archive_bytes = limit;
        o.limits.max_total_bytes = limit;
        o.cancel = cancel;
        o.progress = [progress](float f) { progress->store(f, std::memory_order_relaxed); };
        o.accept = [&ownIds](const std::string& name) { return content::IsPackEntry(name, ownIds); };
        o.may_replace = [&placed](const std::string& name) { return placed.count(name) > 0; };
        o.before_moves = [&data](const std::vector<std::string>& names) {
            if (content::AddPlacedByPacks(data, names)) return vp::Status::Ok();
            return vp::Status::Fail("the list of the pack's files cannot be stored");
        };
        PackResult r;
        r.install = ZipInstaller::Install(archive, data, o);
        if (r.install.ok) CheckBand(photos, clips, r);
        return r;
    });
    while (!job->IsDone()) {
        SetFill(0.95f + 0.05f * progress->load(std::memory_order_relaxed));
        co_await NextFrame{};
    }
    const PackResult& result = job->Result();
    if (!result.install.ok) {
        Fail(result.install.error);
        co_return;
    }
    // A band whose files are not all there and whole gets no marker: its
    // sample photos stay in the library and the band can be tried again.
    for (auto& name : result.missing) Log::Info("File Missing : " + name);
    for (auto& name : result.broken) Log::Warning("File Broken : " + name);
    if (!result.missing.empty() || !result.broken.empty()) {
        Fail("Content pack " + url + " lacks files of age band " + std::to_string(age_) + " (" +
             std::to_string(result.missing.size()) + " missing, " + std::to_string(result.broken.size()) +
             " broken); the band is not marked installed");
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
    // The band's files were checked before its marker was stored; what is
    // left is the way to the category.
    checking_ = true;
    downloading_ = false;
    cancel_.reset();
    World::Get().LoadScene("Category");
    // The panels must not cover the category screen, not even for a frame.
    PatcherPanel->SetActive(false);
    if (GameObject* dim = gameObject()->FindChild("Dimmer")) dim->SetActive(false);
    co_await NextFrame{};
    checking_ = false;
    SetFill(0);
    gameObject()->SetActive(false);
}

#include "platform/engine/ScenePreparer.h"

#include <chrono>
#include <utility>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TexturePreloader.h"

namespace vp {

ScenePreparer& ScenePreparer::Get() {
    static ScenePreparer preparer;
    return preparer;
}

void ScenePreparer::Install() {
    World::Get().SetSceneGate([this](const std::string& scene) { return Gate(scene); });
    SetBuiltinTextureObserver([this](const std::string& path) { Learn(path); });
}

void ScenePreparer::Declare(const std::string& scene, AssetList assets) { declared_[scene] = std::move(assets); }

void ScenePreparer::Follows(const std::string& scene, std::vector<std::string> next) {
    follows_[scene] = std::move(next);
}

std::vector<std::string> ScenePreparer::Assets(const std::string& scene) const {
    std::set<std::string> all;
    if (auto it = declared_.find(scene); it != declared_.end() && it->second)
        for (auto& p : it->second()) all.insert(p);
    if (auto it = learnt_.find(scene); it != learnt_.end()) all.insert(it->second.begin(), it->second.end());
    return {all.begin(), all.end()};
}

void ScenePreparer::Warm(const std::string& scene) { TexturePreloader::Get().Request(Assets(scene)); }

void ScenePreparer::Learn(const std::string& path) {
    // Only what a scene asks for while it is built is its own art; pictures
    // asked for later depend on what the user does there.
    World& w = World::Get();
    if (w.building() && !w.ActiveSceneName().empty()) {
        learnt_[w.ActiveSceneName()].insert(path);
        KeepArt(path);
    }
}

void ScenePreparer::KeepArt(const std::string& path) const {
    if (!keepPrefix_.empty() && path.rfind(keepPrefix_, 0) == 0) TextureCache::Get().Keep(path);
}

bool ScenePreparer::Gate(const std::string& scene) {
    auto& preloader = TexturePreloader::Get();
    auto assets = Assets(scene);
    preloader.Request(assets);
    bool ready;
    // The first scene has no screen before it to keep showing: it waits.
    if (blocking_ || World::Get().ActiveSceneName().empty()) {
        preloader.WaitIdle(5.0);
        ready = true;
    } else {
        preloader.Poll();
        if (waitingFor_ != scene) {
            waitingFor_ = scene;
            waitSince_ = Time::realtimeSinceStartup();
        }
        ready = preloader.Ready(assets) && Upload(assets);
        if (!ready && Time::realtimeSinceStartup() - waitSince_ >= kMaxDelay) {
            Log::Warning("Scene " + scene + " opens before all of its pictures are decoded");
            ready = true;
        }
    }
    if (!ready) return false;
    waitingFor_.clear();
    for (auto& path : assets) KeepArt(path);
    for (auto& path : assets) KeepArt(path);
    // The scenes that may follow are decoded once this one is on screen, so
    // that their decodes do not compete with its first frames.
    if (auto it = follows_.find(scene); it != follows_.end()) {
        warmLater_ = it->second;
        warmAtFrame_ = Time::frameCount() + kWarmAfterFrames;
    }
    return true;
}

void ScenePreparer::Tick() {
    if (warmLater_.empty() || Time::frameCount() < warmAtFrame_) return;
    for (auto& next : std::exchange(warmLater_, {})) Warm(next);
}

bool ScenePreparer::Upload(const std::vector<std::string>& assets) {
    if (!renderer_) return true;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A few small uploads a frame or one big one, so that the screen still
    // showing keeps its pace.
    bool any = false, big = false;
    for (auto& path : assets) {
        TexturePtr tex = TextureCache::Get().Find(path);
        if (!tex || !renderer_->NeedsPrepare(*tex)) continue;
        bool large = TextureCache::BytesOf(*tex) >= kBigUpload;
        if (any && (big || large || std::chrono::duration<double>(Clock::now() - start).count() >= kUploadBudget))
            return false;
        renderer_->Prepare(*tex);
        any = true;
        big = big || large;
    }
    return true;
}

void ScenePreparer::Clear() {
    declared_.clear();
    learnt_.clear();
    keepPrefix_.clear();
    keepPrefix_.clear();
    follows_.clear();
    waitingFor_.clear();
    warmLater_.clear();
}

}  // namespace vp

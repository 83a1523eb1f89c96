#pragma once
// Gets the pictures of a scene decoded before the scene is built. A scene
// change waits (the current screen keeps running) until the new scene's
// pictures are in the TextureCache (and, in a window, uploaded a few a frame),
// so building and showing it decodes and uploads nothing on the main thread; after kMaxDelay it goes ahead with what it has
// (the rest is decoded on demand). The pictures of a scene are what the app
// declares plus what the scene asked for when it was last built. A few frames
// after a scene becomes active, the pictures of the scenes that may follow it
// are decoded in the background. Fixed-step runs wait for the pictures within the frame,
// so their frames and output stay as they were.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vp {

class Renderer;

class ScenePreparer {
public:
    using AssetList = std::function<std::vector<std::string>()>;
    static constexpr float kMaxDelay = 1.0f;  // seconds of real time
    // Seconds of GPU uploads a waiting frame may spend on the new scene.
    static constexpr double kUploadBudget = 0.004;
    static constexpr size_t kBigUpload = size_t(2) << 20;  // bytes: one such upload a frame

    static ScenePreparer& Get();

    // Hooks into the world (the scene gate) and the picture loader.
    void Install();
    // Blocking: a change waits within its frame for its pictures (fixed step).
    void SetBlocking(bool on) { blocking_ = on; }
    // Where the new scene's pictures are uploaded while the change waits.
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }

    // Pictures the scene shows; the list is asked for each time it is needed,
    // so it may depend on the app's state (the photo about to be opened).
    void Declare(const std::string& scene, AssetList assets);
    // The pictures under `prefix` (a screen's own art, not the photos passing
    // through it) of every scene that has been shown stay decoded for the
    // run (TextureCache::Keep), so a return to that screen decodes nothing.
    void KeepPicturesUnder(std::string prefix) { keepPrefix_ = std::move(prefix); }
    // Scenes whose pictures are decoded in the background once `scene` is active.
    void Follows(const std::string& scene, std::vector<std::string> next);
    std::vector<std::string> Assets(const std::string& scene) const;
    // Starts decoding the scene's pictures.
    void Warm(const std::string& scene);

    // The world's gate: true when the scene may be built now.
    bool Gate(const std::string& scene);
    // Once a frame: starts the background decodes of the scenes that follow.
    void Tick();
    static constexpr uint64_t kWarmAfterFrames = 3;
    void Clear();

private:
    void Learn(const std::string& path);
    bool Upload(const std::vector<std::string>& assets);  // true once all are uploaded

    std::map<std::string, AssetList> declared_;
    std::map<std::string, std::set<std::string>> learnt_;
    std::map<std::string, std::vector<std::string>> follows_;
    std::string waitingFor_;
    float waitSince_ = 0;
    bool blocking_ = false;
    Renderer* renderer_ = nullptr;
    void KeepArt(const std::string& path) const;
    std::string keepPrefix_;
    std::vector<std::string> warmLater_;
    uint64_t warmAtFrame_ = 0;
};

}  // namespace vp

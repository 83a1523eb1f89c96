#pragma once
// Decodes built-in pictures on worker threads ahead of the screens that show
// them. Finished pictures go into the TextureCache on the main thread (Poll,
// once a frame), so building a screen finds them there instead of decoding
// on the main thread. Decoded pictures arrive in the renderer's own form
// (RGBA, with their opacity already known), so nothing is converted per load.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Texture.h"

namespace vp {

class TexturePreloader {
public:
    static constexpr int kWorkers = 2;

    static TexturePreloader& Get();
    ~TexturePreloader();

    // Queues the pictures (built-in resource paths, "ui/bg_menu") that are
    // neither cached nor on their way. Returns how many were queued.
    int Request(const std::vector<std::string>& paths);
    // True when every one of them is cached, or known to be missing.
    bool Ready(const std::vector<std::string>& paths);
    bool InFlight(const std::string& path) const;
    // Main thread: waits for one picture on its way and returns it (null when
    // it could not be decoded).
    TexturePtr Await(const std::string& path);
    // Main thread: for a picture on its way, an empty picture at once that
    // gets its pixels when the decode lands (a late picture shows what there
    // is instead of holding up the frame); null when it is not on its way.
    TexturePtr Placeholder(const std::string& path);
    // Whether loads of pictures on their way may get a placeholder (a window)
    // or wait for the decode (fixed steps, so that output stays the same).
    void SetLatePlaceholders(bool on) { placeholders_ = on; }
    bool latePlaceholders() const { return placeholders_; }
    // Main thread: moves finished pictures into the cache.
    void Poll();
    bool Idle() const;
    // Blocks until nothing is queued or running (at most `seconds`), then polls.
    bool WaitIdle(double seconds);
    // Ends the workers (tests, exit); a later Request starts them again.
    void Shutdown();

    // Decodes one built-in picture on the calling thread (null when missing
    // or broken; the reason is logged by the caller).
    static TexturePtr Decode(const std::string& path, std::string* error = nullptr);

private:
    TexturePreloader();
    void StartLocked();
    void Work();

    struct Done {
        std::string path;
        TexturePtr tex;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::string> queue_;
    std::set<std::string> inFlight_;  // queued or decoding or waiting for Poll
    std::set<std::string> missing_;   // tried and failed: not asked again
    std::vector<Done> done_;
    std::map<std::string, TexturePtr> waiting_;  // placeholders handed out, by path
    bool placeholders_ = false;
    std::vector<std::thread> threads_;
    bool stop_ = false;
    int running_ = 0;
};

}  // namespace vp

/*
 * Carries pictures from a request to the cache: Request queues paths, workers decode them into
 * done_, and Poll hands the results on and ends their time in inFlight_. Await and Placeholder
 * serve a caller that needs a picture before that has happened. mutex_ guards the queue, the sets
 * and the results, while waiting_ is used without it and so belongs to the main thread.
 */
#include "platform/render/TexturePreloader.h"

#include <algorithm>
#include <chrono>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/render/TextureCache.h"

namespace vp {

TexturePreloader& TexturePreloader::Get() {
    static TexturePreloader preloader;
    return preloader;
}

TexturePreloader::TexturePreloader() {
    // Made first, so that it is still there when this one ends at exit.
    TextureCache::Get();
}

TexturePreloader::~TexturePreloader() {
    Shutdown();
    std::lock_guard lock(mutex_);
    done_.clear();
}

TexturePtr TexturePreloader::Decode(const std::string& path, std::string* error) {
    auto file = BuiltinResources::Find(path, {".png", ".jpg", ".jpeg", ""});
    if (!file) {
        if (error) *error = "no such built-in picture";
        return nullptr;
    }
    auto img = LoadImageFile(*file, error);
    if (!img) return nullptr;
    auto tex = Texture::FromImage(std::move(*img), path);
    tex->ScanOpacity();
    return tex;
}

// The caller holds mutex_. Resetting stop_ lets new workers run after a Shutdown, which leaves it
// set.
void TexturePreloader::StartLocked() {
    if (!threads_.empty()) return;
    stop_ = false;
    for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Work(); });
}

int TexturePreloader::Request(const std::vector<std::string>& paths) {
    int queued = 0;
    std::lock_guard lock(mutex_);
    for (auto& p : paths) {
        // As each path enters inFlight_ inside the loop, one listed twice in the same call is
        // queued once.
        if (inFlight_.count(p) || missing_.count(p) || TextureCache::Get().Contains(p)) continue;
        inFlight_.insert(p);
        queue_.push_back(p);
        ++queued;
    }
    if (queued) {
        StartLocked();
        wake_.notify_all();
    }
    return queued;
}

bool TexturePreloader::Ready(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    // A picture decoded but not yet polled is not ready, so a caller waiting on this must keep
    // calling Poll.
    for (auto& p : paths)
        if (!missing_.count(p) && !TextureCache::Get().Contains(p)) return false;
    return true;
}

bool TexturePreloader::InFlight(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return inFlight_.count(path) > 0;
}

void TexturePreloader::Work() {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            path = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the lock that took the path, so WaitIdle cannot see an empty queue and
            // no running work in between.
            ++running_;
        }
        TexturePtr tex = Decode(path);
        {
            std::lock_guard lock(mutex_);
            done_.push_back({std::move(path), std::move(tex)});
            --running_;
        }
        finished_.notify_all();
    }
}

void TexturePreloader::Poll() {
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        // Swapping the results out lets the cache and the placeholders be handled without holding
        // up the workers.
        done.swap(done_);
        for (auto& d : done) {
            inFlight_.erase(d.path);
            if (!d.tex) missing_.insert(d.path);
        }
    }
    for (auto& d : done) {
        auto w = waiting_.find(d.path);
        if (w != waiting_.end()) {
            TexturePtr shown = std::move(w->second);
            waiting_.erase(w);
            if (!d.tex) {
                Log::Error("Failed to load built-in picture: " + d.path);
                continue;
            }
            // Those who got the placeholder keep it: it takes the pixels.
            shown->SetPixels(std::move(d.tex->pixels()));
            // Apply goes before the scan, because the scan notes the version it saw; in the other
            // order the opacity would count as unknown.
            shown->Apply();
            shown->ScanOpacity();
            // The cache gets the placeholder object itself, so later loads share the picture that
            // earlier callers hold.
            d.tex = std::move(shown);
        }
        if (d.tex) TextureCache::Get().Put(d.path, std::move(d.tex));
    }
}

TexturePtr TexturePreloader::Placeholder(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (!inFlight_.count(path)) return nullptr;
    }
    // A second request for the same path gets the same placeholder, so one landing fills it for
    // everyone.
    auto& slot = waiting_[path];
    if (!slot) slot = Texture::FromImage({}, path);
    return slot;
}

TexturePtr TexturePreloader::Await(const std::string& path) {
    {
        std::unique_lock lock(mutex_);
        if (!inFlight_.count(path)) return TextureCache::Get().Find(path);
        if (auto q = std::find(queue_.begin(), queue_.end(), path); q != queue_.end()) {
            // Not started yet: decoding it here beats waiting behind the queue.
            queue_.erase(q);
            // Decoding runs unlocked so the workers can go on; the path stays in inFlight_
            // meanwhile, which keeps Request from queueing it again.
            lock.unlock();
            TexturePtr tex = Decode(path);
            lock.lock();
            done_.push_back({path, std::move(tex)});
        }
        // Looks in done_ and not in the cache, since a finished picture gets there only by the
        // Poll below. An empty threads_ ends the wait after a Shutdown.
        finished_.wait(lock, [&] {
            for (auto& d : done_)
                if (d.path == path) return true;
            return threads_.empty();
        });
    }
    Poll();
    return TextureCache::Get().Find(path);
}

bool TexturePreloader::Idle() const {
    std::lock_guard lock(mutex_);
    // Stays false until Poll has taken the finished pictures, whereas WaitIdle looks only at
    // queued and running work.
    return inFlight_.empty();
}

bool TexturePreloader::WaitIdle(double seconds) {
    bool idle;
    {
        std::unique_lock lock(mutex_);
        idle = finished_.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [this] { return queue_.empty() && running_ == 0; });
    }
    Poll();
    return idle;
}

void TexturePreloader::Shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Taken out under the lock but joined without it: a worker in the middle of a decode needs
        // the mutex to deliver its result, which the last Poll then collects.
        threads.swap(threads_);
        // What was queued but not started is simply not preloaded.
        for (auto& p : queue_) inFlight_.erase(p);
        queue_.clear();
    }
    wake_.notify_all();
    finished_.notify_all();
    for (auto& t : threads) t.join();
    Poll();
}

}  // namespace vp

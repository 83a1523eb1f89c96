#pragma once
// Decoded pictures kept by name within a memory budget, so that the art of
// a screen that comes back is not decoded again. The least recently used
// pictures go first once the budget is passed; a picture that something
// still shows is never dropped (dropping it would free nothing) but counts
// against the budget. Kept pictures (the art of the screens a visit returns
// to) are never dropped either and come on top of the budget, so the
// photos passing through cannot push a screen's art out. Safe to use from
// any thread.
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/Texture.h"

namespace vp {

class TextureCache {
public:
    static constexpr size_t kDefaultBudget = size_t(64) << 20;  // bytes of pixels

    static TextureCache& Get();

    void SetBudget(size_t bytes);
    size_t budget() const;
    size_t bytes() const;  // pixels of every cached picture
    size_t size() const;

    // The cached picture (now the most recently used), or null.
    TexturePtr Find(const std::string& key);
    bool Contains(const std::string& key) const;
    // Adds or replaces, then trims to the budget.
    void Put(const std::string& key, TexturePtr tex);
    // The picture under `key` (now or when it comes) stays for the run.
    void Keep(const std::string& key);
    size_t keptBytes() const;
    void Clear();

    static size_t BytesOf(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }

private:
    struct Entry {
        TexturePtr tex;
        size_t bytes;
        std::list<std::string>::iterator at;
        bool kept = false;
    };
    void TrimLocked();

    mutable std::mutex mutex_;
    std::list<std::string> lru_;  // most recent first
    std::unordered_map<std::string, Entry> map_;
    size_t bytes_ = 0;
    size_t keptBytes_ = 0;
    std::unordered_set<std::string> keep_;
    size_t budget_ = kDefaultBudget;
};

}  // namespace vp

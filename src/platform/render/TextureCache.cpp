/*
 * Holds decoded pictures under a string key, with a recency list beside the map; an entry stores
 * its place in the list, so a hit moves to the front without a search. Put and SetBudget end in a
 * trim that walks from the old end, under the mutex their caller already took. bytes_ counts every
 * entry and keptBytes_ the kept share, so the budget limits their difference.
 */
#include "platform/render/TextureCache.h"

namespace vp {

TextureCache& TextureCache::Get() {
    static TextureCache cache;
    return cache;
}

void TextureCache::SetBudget(size_t bytes) {
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    TrimLocked();
}

size_t TextureCache::budget() const {
    std::lock_guard lock(mutex_);
    return budget_;
}

size_t TextureCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

size_t TextureCache::size() const {
    std::lock_guard lock(mutex_);
    return map_.size();
}

TexturePtr TextureCache::Find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    // Splicing relinks the node, so the iterator stored in the entry stays valid.
    lru_.splice(lru_.begin(), lru_, it->second.at);
    return it->second.tex;
}

bool TextureCache::Contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return map_.count(key) > 0;
}

void TextureCache::Put(const std::string& key, TexturePtr tex) {
    if (!tex) return;
    std::lock_guard lock(mutex_);
    if (auto it = map_.find(key); it != map_.end()) {
        // The replaced entry leaves both counters first, or its bytes would count twice.
        bytes_ -= it->second.bytes;
        if (it->second.kept) keptBytes_ -= it->second.bytes;
        lru_.erase(it->second.at);
        map_.erase(it);
    }
    lru_.push_front(key);
    size_t n = BytesOf(*tex);
    const bool kept = keep_.count(key) > 0;
    map_.emplace(key, Entry{std::move(tex), n, lru_.begin(), kept});
    bytes_ += n;
    if (kept) keptBytes_ += n;
    TrimLocked();
}

void TextureCache::Keep(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A key not cached yet is only remembered here; Put marks its entry when it comes.
    if (!keep_.insert(key).second) return;
    if (auto it = map_.find(key); it != map_.end() && !it->second.kept) {
        it->second.kept = true;
        keptBytes_ += it->second.bytes;
    }
}

size_t TextureCache::keptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

void TextureCache::Clear() {
    std::lock_guard lock(mutex_);
    map_.clear();
    lru_.clear();
    keep_.clear();
    bytes_ = 0;
    keptBytes_ = 0;
}

void TextureCache::TrimLocked() {
    // From the least recently used end; the newest entry stays even when it
    // alone is over the budget, or it would be decoded again at once.
    auto it = lru_.end();
    // With 100 bytes cached, 30 of them kept, and a budget of 60, 70 is too much and trimming
    // starts.
    while (bytes_ - keptBytes_ > budget_ && it != lru_.begin()) {
        --it;
        if (it == lru_.begin()) break;
        auto e = map_.find(*it);
        if (e->second.kept) continue;
        if (e->second.tex.use_count() > 1) continue;  // on screen: dropping frees nothing
        bytes_ -= e->second.bytes;
        map_.erase(e);
        it = lru_.erase(it);
    }
}

}  // namespace vp

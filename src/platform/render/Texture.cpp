#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TexturePreloader.h"

namespace vp {

Texture::Texture(Image image, std::string name)
    : image_(std::make_shared<Image>(std::move(image))), name_(std::move(name)) {
    static std::atomic<uint64_t> next{1};
    id_ = next++;
}

Image& Texture::pixels() {
    // A worker may still be reading the lent ones.
    if (lent_) {
        image_ = std::make_shared<Image>(*image_);
        lent_ = false;
    }
    return *image_;
}

void Texture::SetPixels(Image image) {
    if (lent_) {
        image_ = std::make_shared<Image>(std::move(image));
        lent_ = false;
    } else {
        *image_ = std::move(image);
    }
}

std::shared_ptr<const Image> Texture::LendPixels() {
    lent_ = true;
    return image_;
}

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

void Texture::ScanOpacity() {
    const Image& img = *image_;
    const uint8_t* p = img.rgba.data();
    const size_t n = std::min(img.rgba.size() / 4, size_t(img.width) * size_t(img.height));
    bool opaque = n > 0;
    // Sixteen pixels at a time, their words ANDed (which the compiler does in
    // vector registers): a whole-screen picture is scanned before its scene
    // shows, on the start's critical path. Both alpha bytes of each word.
    constexpr uint8_t kAlphaBytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t alphas;
    std::memcpy(&alphas, kAlphaBytes, 8);
    size_t i = 0;
    for (; opaque && i + 16 <= n; i += 16) {
        uint64_t all = ~uint64_t(0);
        for (size_t k = 0; k < 8; ++k) {
            uint64_t w;
            std::memcpy(&w, p + (i + 2 * k) * 4, 8);
            all &= w;
        }
        opaque = (all & alphas) == alphas;
    }
    for (; opaque && i < n; ++i)
        if (p[i * 4 + 3] != 255) opaque = false;
    opaque_ = opaque;
    scannedVersion_ = version_;
}

bool Texture::OpacityKnown(bool& opaque) const {
    if (scannedVersion_ != version_) return false;
    opaque = opaque_;
    return true;
}

namespace {
std::mutex g_observerMutex;
std::function<void(const std::string&)> g_observer;
}  // namespace

void SetBuiltinTextureObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

TexturePtr TryLoadBuiltinTexture(const std::string& path, std::string* error) {
    {
        std::lock_guard lock(g_observerMutex);
        if (g_observer) g_observer(path);
    }
    auto& cache = TextureCache::Get();
    if (auto t = cache.Find(path)) return t;
    auto& preloader = TexturePreloader::Get();
    // On its way from a worker: in a window the picture shows once it lands;
    // otherwise waiting for it beats decoding it twice.
    if (preloader.latePlaceholders())
        if (auto late = preloader.Placeholder(path)) return late;
    if (preloader.InFlight(path)) return preloader.Await(path);
    auto tex = TexturePreloader::Decode(path, error);
    if (tex) cache.Put(path, tex);
    return tex;
}

TexturePtr LoadBuiltinTexture(const std::string& path) {
    auto t = TryLoadBuiltinTexture(path);
    if (!t) Log::Error("Failed to load built-in picture: " + path);
    return t;
}

}  // namespace vp

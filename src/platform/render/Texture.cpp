#include "platform/render/Texture.h"

#include <map>
#include <mutex>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {

Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

TexturePtr TryLoadBuiltinTexture(const std::string& path, std::string* error) {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end())
        if (auto t = it->second.lock()) return t;
    auto file = BuiltinResources::Find(path, {".png", ".jpg", ".jpeg", ""});
    if (!file) {
        if (error) *error = "no such built-in picture";
        return nullptr;
    }
    auto img = LoadImageFile(*file, error);
    if (!img) return nullptr;
    auto tex = Texture::FromImage(std::move(*img), path);
    cache[path] = tex;
    return tex;
}

TexturePtr LoadBuiltinTexture(const std::string& path) {
    auto t = TryLoadBuiltinTexture(path);
    if (!t) Log::Error("Failed to load built-in picture: " + path);
    return t;
}

}  // namespace vp

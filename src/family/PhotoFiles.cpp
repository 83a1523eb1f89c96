/*
 * Turns photo and clip ids into paths of files that exist. Each lookup first refuses an id that is
 * not plain, since the id is joined into a path, then searches the built-in resources for a
 * built-in photo or tests a single fixed name in the data dir.
 */
#include "family/PhotoFiles.h"

#include "core/Ids.h"
#include "platform/files/Paths.h"

namespace family {
namespace {

std::optional<std::string> Existing(const std::string& path) {
    if (vp::FileExists(path)) return path;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PicturePath(const PhotoInfo& photo) {
    if (!IsPlainId(photo.PhotoID)) return std::nullopt;
    if (photo.IsBuiltin()) return vp::BuiltinResources::Find("Photos/" + photo.PhotoID, {".jpg", ".png", ""});
    return Existing(vp::Paths::DataDir() + "/Photos/" + photo.PhotoID + ".jpg");
}

std::optional<std::string> ThumbnailPath(const PhotoInfo& photo) {
    if (!IsPlainId(photo.PhotoID)) return std::nullopt;
    if (photo.IsBuiltin())
        return vp::BuiltinResources::Find("Photos/" + photo.PhotoID + "_thumb", {".jpg", ".png", ""});
    return Existing(vp::Paths::DataDir() + "/Photos/" + photo.PhotoID + "_thumb.jpg");
}

std::optional<std::string> ClipPath(const PhotoInfo& photo, const AudioInfo& clip) {
    if (!IsPlainId(clip.AudioID)) return std::nullopt;
    // The photo, not the clip, decides where to look, so a built-in photo never gets its clips
    // from the data dir.
    if (photo.IsBuiltin()) return vp::BuiltinResources::Find("Sounds/" + clip.AudioID, {".wav", ".ogg", ""});
    return Existing(vp::Paths::DataDir() + "/Sounds/" + clip.AudioID + ".wav");
}

}  // namespace family

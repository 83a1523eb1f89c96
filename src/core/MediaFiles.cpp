/*
 * Turns the ids of library records into file addresses. The three public functions differ only in
 * folder and ending; each goes through Build, which checks the id before it puts a path together.
 */
#include "core/MediaFiles.h"

#include "core/Ids.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"

namespace MediaFiles {
namespace {

std::string Build(const std::string& id, const char* folder, const char* tail) {
    if (!IsPlainId(id)) {
        vp::Log::Error("Refused a media address for the id \"" + IdForLog(id) +
                       "\": ids are plain names (letters, digits, _ and -)");
        return {};
    }
    // The id is joined in first and the whole path encoded once: "PI7" as a thumbnail ends in
    // /Photos/PI7_thumb.jpg.
    return vp::FileUrlFromPath(vp::Paths::DataDir() + folder + id + tail);
}

}  // namespace

std::string PhotoUrl(const std::string& photoId) { return Build(photoId, "/Photos/", ".jpg"); }
std::string ThumbUrl(const std::string& photoId) { return Build(photoId, "/Photos/", "_thumb.jpg"); }
std::string ClipUrl(const std::string& audioId) { return Build(audioId, "/Sounds/", ".wav"); }

}  // namespace MediaFiles

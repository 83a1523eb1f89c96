#pragma once
// Where the media files of one photo are: built-in photos (category None)
// read from the built-in resources, every other photo from the data dir.
#include <optional>
#include <string>

#include "core/PhotoInfo.h"

namespace family {

// A plain file name part: letters, digits, "_" and "-", 1 to 128 of them.
// Ids that come from outside (an album, a catalogue) must pass this before
// any path is built from them.
bool IsPlainId(const std::string& id);

// Full paths of existing files, nullopt when missing (or the id is not plain).
std::optional<std::string> PicturePath(const PhotoInfo& photo);
std::optional<std::string> ThumbnailPath(const PhotoInfo& photo);
std::optional<std::string> ClipPath(const PhotoInfo& photo, const AudioInfo& clip);

}  // namespace family

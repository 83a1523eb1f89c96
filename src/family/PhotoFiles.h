#pragma once
// Where the media files of one photo are: built-in photos (category None)
// read from the built-in resources, every other photo from the data dir.
#include <optional>
#include <string>

#include "core/PhotoInfo.h"

namespace family {

// Full paths of existing files, nullopt when missing (or the id is not plain,
// IsPlainId of core/Ids.h).
std::optional<std::string> PicturePath(const PhotoInfo& photo);
std::optional<std::string> ThumbnailPath(const PhotoInfo& photo);
std::optional<std::string> ClipPath(const PhotoInfo& photo, const AudioInfo& clip);

}  // namespace family

#pragma once
// A voiced photo as one self-contained web page: the picture and every clip
// inside the file (clips as Ogg Vorbis), a few lines of plain script, no
// network use. Spots sit where the player puts them: the page lays the
// picture out in a box of the player's proportions and places each spot at
// its canvas offset from the box centre.
#include <string>

#include "core/PhotoInfo.h"

namespace family {

struct PageResult {
    bool ok = false;
    int clips = 0;       // spots on the page
    std::string error;   // why not, when !ok
};

// The page text for `photo`; its files are found as the player finds them.
PageResult BuildPhotoPage(const PhotoInfo& photo, std::string& html);
// Builds the page and writes it to `file` (atomically).
PageResult WritePhotoPage(const PhotoInfo& photo, const std::string& file);

}  // namespace family

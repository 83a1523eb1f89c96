#pragma once
// One photo of the library: built in (category None), a sample of a content
// pack, or made by the parent. Its id is the base name of its picture and
// thumbnail; its clips are kept in recording order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioInfo.h"
#include "core/PhotoCategory.h"

class PhotoInfo {
public:
    std::string PhotoID;
    // The member shares its name with its type, so the type is spelled
    // ::PhotoCategory inside this class.
    ::PhotoCategory PhotoCategory = ::PhotoCategory::User;
    bool MadebyUser = false;
    int32_t PhotoAge = 0;  // age band of a sample photo ("Age" values); 0 otherwise
    // Clips are shared records: highlights and the recorder hold on to them
    // while the list grows, and a change through them is a change here.
    std::vector<AudioInfoPtr> AudioInfos;

    // A new own photo: "PI" + time stamp, category User, no clips.
    PhotoInfo();
    // A record from given values, MadebyUser false, the clips appended in order.
    PhotoInfo(std::string photoID, ::PhotoCategory category, int32_t photoAge,
              const std::vector<AudioInfoPtr>& audioInfos);

    bool IsBuiltin() const { return PhotoCategory == ::PhotoCategory::None; }

    // The photo object of the library text (also the per-photo copy in Prefs).
    std::string ToJson() const;
    void AppendJson(std::string& out) const;
};

using PhotoInfoPtr = std::shared_ptr<PhotoInfo>;

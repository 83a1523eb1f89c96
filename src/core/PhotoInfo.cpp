// Photo records and their JSON form.
#include "core/PhotoInfo.h"

#include "core/Ids.h"
#include "core/JsonText.h"

PhotoInfo::PhotoInfo() : PhotoID(NewPhotoId()) {}

PhotoInfo::PhotoInfo(std::string photoID, ::PhotoCategory category, int32_t photoAge,
                     const std::vector<AudioInfoPtr>& audioInfos)
    : PhotoID(std::move(photoID)), PhotoCategory(category), PhotoAge(photoAge) {
    // Copies the pointers, not the records, so a clip changed through the caller's list changes
    // here too.
    AudioInfos.insert(AudioInfos.end(), audioInfos.begin(), audioInfos.end());
}

std::string PhotoInfo::ToJson() const {
    std::string out;
    // Only an estimate to spare reallocations: a 20-character id with two clips reserves 128 + 20
    // + 224 = 372 bytes, and a longer text still grows.
    out.reserve(128 + PhotoID.size() + AudioInfos.size() * 112);
    AppendJson(out);
    return out;
}

// Adds to `out` without clearing it, so a caller can build a list of photos in one string.
void PhotoInfo::AppendJson(std::string& out) const {
    out.append("{\"PhotoID\":");
    AppendJsonString(out, PhotoID);
    out.append(",\"PhotoCategory\":");
    AppendJsonInt(out, static_cast<int32_t>(PhotoCategory));
    out.append(MadebyUser ? ",\"MadebyUser\":true" : ",\"MadebyUser\":false");
    out.append(",\"PhotoAge\":");
    AppendJsonInt(out, PhotoAge);
    out.append(",\"AudioInfos\":[");
    bool first = true;
    for (const auto& clip : AudioInfos) {
        if (!clip) continue;  // an empty slot has no record to write
        // The comma hangs on what was written, not on the index: an empty first slot must not
        // leave a leading comma.
        if (!first) out.push_back(',');
        first = false;
        clip->AppendJson(out);
    }
    out.append("]}");
}

// Clip records and their JSON form.
#include "core/AudioInfo.h"

#include "core/JsonText.h"

AudioInfo::AudioInfo(std::string audioID, Vector2 audioPosition)
    : AudioID(std::move(audioID)), AudioLenght(1.5f), AudioPosition(audioPosition) {}

// The id stays empty and the length 0, so both must be filled in before the record is written out.
AudioInfo::AudioInfo(std::shared_ptr<const vp::AudioClip> clip) : audioClip(std::move(clip)) {}

std::string AudioInfo::ToJson() const {
    std::string out;
    // The fixed text takes 57 characters with the id's quotes, leaving 39 for three numbers;
    // longer output just grows the string.
    out.reserve(96 + AudioID.size());
    AppendJson(out);
    return out;
}

void AudioInfo::AppendJson(std::string& out) const {
    out.append("{\"AudioID\":");
    AppendJsonString(out, AudioID);
    out.append(",\"AudioLenght\":");
    AppendJsonFloat(out, AudioLenght);
    out.append(",\"AudioPosition\":{\"x\":");
    AppendJsonFloat(out, AudioPosition.x);
    out.append(",\"y\":");
    AppendJsonFloat(out, AudioPosition.y);
    out.append("}}");
}

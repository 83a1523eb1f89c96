#pragma once
// Addresses of the media files of library records under DataDir. Ids come
// from library texts (a downloaded catalogue included), so an address is
// built only from an id that is a plain name, and the path is
// percent-encoded into the address (a data dir named "a%41" stays itself).
#include <string>

namespace MediaFiles {

// "file://" + DataDir + "/Photos/" + id + ".jpg", encoded; empty (and a log
// line) when the id is not a plain name.
std::string PhotoUrl(const std::string& photoId);
// The same with "_thumb.jpg".
std::string ThumbUrl(const std::string& photoId);
// "file://" + DataDir + "/Sounds/" + id + ".wav", encoded; empty when refused.
std::string ClipUrl(const std::string& audioId);

}  // namespace MediaFiles

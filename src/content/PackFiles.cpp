/*
 * Decides which archive entries a content pack may install and keeps the text list of names that
 * packs have placed, one per line. During an install, IsPackEntry screens entries against the ids
 * gathered by OwnIds, and the set from PlacedByPacks tells which existing files may be replaced.
 * AddPlacedByPacks then merges in the new names before the moves; its false result becomes a
 * failed status there.
 */
#include "content/PackFiles.h"

#include <sstream>

#include "core/Ids.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace content {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The id of "<folder>/<id><ext>" for one of `exts`, or empty.
std::string MediaId(const std::string& name, const std::string& folder, std::initializer_list<const char*> exts) {
    if (name.rfind(folder + "/", 0) != 0) return {};
    const std::string file = name.substr(folder.size() + 1);
    for (const char* ext : exts)
        if (EndsWith(file, ext)) return file.substr(0, file.size() - std::string(ext).size());
    // Also empty for a bare "Photos/.jpg", so callers treat a missing id like a wrong folder or
    // extension.
    return {};
}

}  // namespace

std::set<std::string> OwnIds(const DataBase& db) {
    std::set<std::string> ids;
    for (const auto& p : db.PhotoIDs) {
        // Either sign makes a photo an own one: the MadebyUser flag or the User category.
        if (!p || (!p->MadebyUser && p->PhotoCategory != PhotoCategory::User)) continue;
        ids.insert(p->PhotoID);
        for (const auto& a : p->AudioInfos)
            if (a) ids.insert(a->AudioID);
    }
    return ids;
}

vp::Status IsPackEntry(const std::string& name, const std::set<std::string>& ownIds) {
    if (name == "Photos" || name == "Sounds" || name == kPackCredits) return vp::Status::Ok();
    std::string id = MediaId(name, "Photos", {".jpg", ".png"});
    if (id.empty()) id = MediaId(name, "Sounds", {".wav", ".ogg"});
    if (id.empty())
        return vp::Status::Fail("a pack holds only Photos/<id>.jpg or .png, Sounds/<id>.wav or .ogg and " +
                                std::string(kPackCredits));
    if (!IsPlainId(id)) return vp::Status::Fail("its id is not a plain name");
    // A thumbnail belongs to the photo it is named after.
    const std::string owner = EndsWith(id, "_thumb") ? id.substr(0, id.size() - 6) : id;
    // For "Photos/cat_thumb.jpg" the id is "cat_thumb" and the owner "cat"; both are looked up,
    // since an own id could itself end in "_thumb".
    if (ownIds.count(id) || ownIds.count(owner)) return vp::Status::Fail("the name is an own photo's");
    return vp::Status::Ok();
}

std::set<std::string> PlacedByPacks(const std::string& dataDir) {
    std::set<std::string> names;
    auto text = vp::ReadWholeFile(dataDir + "/" + kPackFileList);
    // Without a readable list nothing counts as placed by a pack.
    if (!text) return names;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

bool AddPlacedByPacks(const std::string& dataDir, const std::vector<std::string>& names) {
    std::set<std::string> all = PlacedByPacks(dataDir);
    const size_t before = all.size();
    all.insert(names.begin(), names.end());
    // Skips the write when every name is already listed, but still creates an absent file even if
    // there are no names.
    if (all.size() == before && vp::FileExists(dataDir + "/" + kPackFileList)) return true;
    std::string text;
    for (auto& n : all) text += n + "\n";
    if (vp::WriteFileAtomic(dataDir + "/" + kPackFileList, text)) return true;
    vp::Log::Error("Cannot store the list of the content pack's files in " + dataDir);
    return false;
}

}  // namespace content

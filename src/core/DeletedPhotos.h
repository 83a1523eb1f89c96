#pragma once
// "Recently deleted": own photos taken out of the library wait here with
// their files for 30 days, to be put back where they stood or removed for
// good. Stored as the preference "RecentlyDeleted", apart from the library,
// and always written in an order that a crash cannot turn into a loss: a
// photo enters the list before it leaves the library and leaves the list
// only after it is back in the library, so at worst it is in both for a
// moment, and Load drops such a leftover. Files go only after the stores.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/DataBase.h"
#include "core/PhotoInfo.h"

struct DeletedPhoto {
    PhotoInfoPtr photo;
    int place = 0;         // its index in the library when it was deleted
    int64_t deletedAt = 0;  // seconds since 1970 (WallNow)
};

class DeletedPhotos {
public:
    static constexpr int kKeepDays = 30;

    // The list in the store, newest first, without entries whose photo is
    // (again) in `library`. Entries that do not read are left out with a log line.
    static std::vector<DeletedPhoto> Load(const DataBase* library);
    static bool Save(const std::vector<DeletedPhoto>& list);

    // Puts a photo that is about to leave the library at the head of the
    // stored list (stamped WallNow); false when it could not be stored, and
    // then the photo must stay in the library.
    static bool Add(const PhotoInfoPtr& photo, int place);
    // Puts the photo back at its place (over the built-in photo standing
    // there, for places 0 to 4), then takes it off the list.
    static bool Restore(DataBase& library, const std::string& photoId);
    // Takes it off the list and frees its files.
    static bool RemoveForGood(const DataBase& library, const std::string& photoId);
    // Removes, with their files, the entries older than kKeepDays at WallNow.
    // The number removed.
    static int Expire(const DataBase& library);

    // Days an entry has left at WallNow, a day begun counting whole (30 on
    // the day it was deleted, 1 on its last day).
    static int DaysLeft(const DeletedPhoto& entry);

    // Removes the files of `gone` that neither `library` nor `list` names.
    static void RemoveUnusedFiles(const PhotoInfo& gone, const DataBase* library,
                                  const std::vector<DeletedPhoto>& list);

    static std::string ToJson(const std::vector<DeletedPhoto>& list);
    static std::vector<DeletedPhoto> FromJson(const std::string& text);
};

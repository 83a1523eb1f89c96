#pragma once
// Every preference key the app uses. Switches are stored as integers 1 and 0.
#include <string>

namespace PrefKeys {
inline constexpr const char* DB = "DB";
inline constexpr const char* Username = "Username";
inline constexpr const char* Done = "Done";
inline constexpr const char* Age = "Age";
inline constexpr const char* Age_S = "Age_S";
inline constexpr const char* Gender = "Gender";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* GDPR = "GDPR";
inline constexpr const char* UserDirectioninGame = "UserDirectioninGame";
inline constexpr const char* UserDirectionCategory = "UserDirectionCategory";
// The parents' "tidy recordings" switch (absent or 0: clips are saved as recorded).
inline constexpr const char* TidyRecordings = "TidyRecordings";
// The language the family chose in the settings ("en", "de"; absent: the locale's).
inline constexpr const char* Language = "Language";
// The photos deleted from the library in the last 30 days (DeletedPhotos).
inline constexpr const char* RecentlyDeleted = "RecentlyDeleted";
// 1: the window opens full screen and its close and Escape ask the gate.
inline constexpr const char* Kiosk = "Kiosk";
// Followed directly by the age band in decimal: "ResourcesDownloaded3".
inline std::string ResourcesDownloaded(int age) { return "ResourcesDownloaded" + std::to_string(age); }
}  // namespace PrefKeys

#pragma once
// Identifiers of own photos and clips: "PI" or "AU" followed by a file-time
// count, the number of 100-ns intervals since 1601-01-01 00:00 UTC, in plain
// decimal (18 digits in this century). The ids are also file base names.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using IdClock = std::function<std::chrono::system_clock::time_point()>;

// File-time count of a UTC instant; 0 for instants before 1601.
uint64_t FileTimeCount(std::chrono::system_clock::time_point t);

// "PI" + count for a photo, "AU" + count for a clip. Within one run every id
// is larger than the one before, even when two are made in the same tick or
// the wall clock steps back, so ids never collide and sort by creation.
std::string NewPhotoId();
std::string NewAudioId();

// The wall clock's now as the app sees it: the same clock as the ids.
std::chrono::system_clock::time_point WallNow();

// Replaces the clock that ids are read from (headless runs and tests); an
// empty function restores the system clock.
void SetIdClock(IdClock clock);

// Ids become file names and addresses, so every id read from a library
// text must be a plain name: 1 to 128 ASCII letters, digits, '_' and '-'.
// Records with any other id are refused where they are read.
constexpr size_t kMaxIdLength = 128;
bool IsPlainId(std::string_view id);
// The id as a log line may show it: at most 40 characters, anything but
// printable ASCII as '?'.
std::string IdForLog(std::string_view id);

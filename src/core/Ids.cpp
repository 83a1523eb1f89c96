// Time-stamped identifiers of own photos and clips.
#include "core/Ids.h"

#include <mutex>

namespace {

// 100-ns ticks from 1601-01-01 to 1970-01-01 (the system clock's epoch).
constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ull;

std::mutex g_mutex;  // the recorder may form ids while a worker saves
IdClock g_clock;
uint64_t g_last = 0;

std::string NewId(const char* prefix) {
    std::lock_guard lock(g_mutex);
    // The clock runs with g_mutex held, and std::mutex is not recursive, so an IdClock must not
    // itself make ids or call WallNow or SetIdClock.
    uint64_t now = FileTimeCount(g_clock ? g_clock() : std::chrono::system_clock::now());
    // A clock that stands still or steps back gives g_last + 1: after 500, a reading of 480 makes
    // 501. Photos and clips share g_last, so their counts differ too.
    if (now <= g_last) now = g_last + 1;
    g_last = now;
    return prefix + std::to_string(now);
}

}  // namespace

uint64_t FileTimeCount(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const int64_t sinceUnix =
        std::chrono::floor<Ticks>(t.time_since_epoch()).count();
    // Tested before the sum, which would be negative here and wrap to a huge unsigned count.
    if (sinceUnix < -int64_t(kUnixEpochInFileTime)) return 0;
    return uint64_t(sinceUnix + int64_t(kUnixEpochInFileTime));
}

std::string NewPhotoId() { return NewId("PI"); }
std::string NewAudioId() { return NewId("AU"); }

std::chrono::system_clock::time_point WallNow() {
    IdClock clock;
    {
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

void SetIdClock(IdClock clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
    // Without this, a new clock set to an earlier time would only give counts that follow on from
    // the old clock's last one.
    g_last = 0;
}

bool IsPlainId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (char ch : id) {
        const auto c = static_cast<unsigned char>(ch);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

std::string IdForLog(std::string_view id) {
    std::string out;
    for (char c : id.substr(0, 40)) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    if (id.size() > 40) out += "...";
    return out;
}

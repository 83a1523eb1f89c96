// Own-photo and clip identifiers: the file-time count, its digits and the
// order of ids made one after another.
#include <gtest/gtest.h>

#include <regex>

#include "core/Ids.h"

namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

// 2000-01-01 00:00:00 UTC.
const system_clock::time_point kY2k = system_clock::time_point(946684800s);

// Drops the two-letter prefix: PI125911584000000000 gives 125911584000000000, which fits in 64
// bits.
uint64_t Count(const std::string& id) { return std::stoull(id.substr(2)); }

class PhotoIds : public ::testing::Test {
protected:
    // Takes away the test's clock, which may hold a reference to a local variable of a test that
    // has ended.
    void TearDown() override { SetIdClock({}); }
};

}  // namespace

// A tick is 100 ns and part of a tick rounds down: 99 ns after kY2k adds nothing, 100 ns adds one,
// and 1 ns before it falls into the previous tick.
TEST_F(PhotoIds, FileTimeCountsTicksSince1601) {
    const struct {
        system_clock::time_point t;
        uint64_t count;
    } cases[] = {
        {system_clock::time_point(), 116444736000000000ull},
        {kY2k, 125911584000000000ull},
        {kY2k + 99ns, 125911584000000000ull},
        {kY2k + 100ns, 125911584000000001ull},
        {kY2k - 1ns, 125911583999999999ull},
        {kY2k + 1s, 125911584010000000ull},
    };
    for (const auto& c : cases) EXPECT_EQ(FileTimeCount(c.t), c.count);
}

TEST_F(PhotoIds, PrefixAndPlainDecimalDigits) {
    const std::regex form("[1-9][0-9]{17}");
    const std::string photo = NewPhotoId();
    const std::string clip = NewAudioId();
    EXPECT_EQ(photo.substr(0, 2), "PI");
    EXPECT_EQ(clip.substr(0, 2), "AU");
    EXPECT_TRUE(std::regex_match(photo.substr(2), form)) << photo;
    EXPECT_TRUE(std::regex_match(clip.substr(2), form)) << clip;

    // The ids above came from the real clock and are higher, yet the exact count is expected here,
    // so setting a clock must also restart the sequence.
    SetIdClock([] { return kY2k; });
    EXPECT_EQ(NewPhotoId(), "PI125911584000000000");
}

TEST_F(PhotoIds, LaterIdsSortHigherAndNeverRepeat) {
    system_clock::time_point now = kY2k;
    // Captured by reference, so that changing now moves the clock.
    SetIdClock([&] { return now; });
    const std::string first = NewPhotoId();
    now += 1s;
    const std::string second = NewPhotoId();
    EXPECT_NE(first, second);
    // One second is 10,000,000 ticks of 100 ns.
    EXPECT_EQ(Count(second) - Count(first), 10'000'000u);

    // The same tick twice, or a clock stepped back, still gives fresh,
    // growing ids: they are file names.
    const std::string sameTick = NewAudioId();
    // Photo and clip ids are compared with each other, so both kinds must draw on one growing
    // sequence.
    now -= 1h;
    const std::string afterStepBack = NewPhotoId();
    EXPECT_GT(Count(sameTick), Count(second));
    EXPECT_GT(Count(afterStepBack), Count(sameTick));
}

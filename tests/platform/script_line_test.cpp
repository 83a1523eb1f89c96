// The script language's lines and numbers, apart from running them.
#include <gtest/gtest.h>

#include "platform/script/ScriptLine.h"

using vp::ScriptFrameCount;
using vp::ScriptWaitFrames;
using vp::SplitScriptLine;

TEST(ScriptLine, SplitsCommandWordsAndRest) {
    const struct {
        const char* raw;
        const char* command;
        const char* a1;
        const char* a2;
        const char* rest;
    } cases[] = {
        {"tap @PlayButton", "tap", "@PlayButton", "", "@PlayButton"},
        {"  tap 10 20  ", "tap", "10", "20", "10 20"},
        {"expect-log Item Downloaded : x", "expect-log", "Item", "Downloaded", "Item Downloaded : x"},
        {"# a comment", "", "", "", ""},
        {"wait 1 # trailing", "wait", "1", "", "1"},
        {"type a#b", "type", "a#b", "", "a#b"},
        {"\t\t", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto l = SplitScriptLine(c.raw);
        EXPECT_EQ(l.command, c.command);
        EXPECT_EQ(l.a1, c.a1);
        EXPECT_EQ(l.a2, c.a2);
        EXPECT_EQ(l.rest, c.rest);
    }
}

// A wait of 1e30 seconds or a count past int used to overflow and run
// (nearly) forever; waits are held to an hour of app time.
TEST(ScriptLine, WaitsAndFrameCountsAreReadWithinTheirRange) {
    const float step = 1.f / 60.f;
    EXPECT_EQ(ScriptWaitFrames("0.5", step, nullptr), 30);
    EXPECT_EQ(ScriptWaitFrames("0", step, nullptr), 0);
    EXPECT_EQ(ScriptWaitFrames("3600", step, nullptr), vp::kMaxScriptFrames);
    EXPECT_EQ(ScriptFrameCount("40", nullptr), 40);
    EXPECT_EQ(ScriptFrameCount("+3", nullptr), 3);
    for (const char* bad : {"", "x", "1e30", "3601", "-1", "nan", "inf", "-inf"}) {
        std::string why;
        EXPECT_FALSE(ScriptWaitFrames(bad, step, &why)) << bad;
        EXPECT_NE(why.find("wait needs seconds"), std::string::npos) << bad;
    }
    for (const char* bad : {"", "x", "-4", "2147483648", "99999999999", "216001"}) {
        std::string why;
        EXPECT_FALSE(ScriptFrameCount(bad, &why)) << bad;
        EXPECT_NE(why.find("frames needs a count"), std::string::npos) << bad;
    }
    EXPECT_FALSE(vp::ScriptNumber("nan"));
    EXPECT_EQ(vp::ScriptNumber("12.5"), 12.5f);
}

// "set-pref Age 99999999999" or "set-pref X -" used to throw out of the
// driver and end the app; such values are now stored as text.
TEST(ScriptLine, IntegersAreWholeAndInRange) {
    EXPECT_EQ(vp::ScriptInt("3"), 3);
    EXPECT_EQ(vp::ScriptInt("-12"), -12);
    for (const char* bad : {"", "-", "--1", "1-", "99999999999", "2147483648", "1.5", " 1", "1 "})
        EXPECT_FALSE(vp::ScriptInt(bad)) << bad;
    EXPECT_EQ(vp::ScriptWallSeconds("2.5", nullptr), 2.5f);
    for (const char* bad : {"", "nan", "inf", "1e30", "-1", "3601"}) EXPECT_FALSE(vp::ScriptWallSeconds(bad, nullptr)) << bad;
}

// Numbers in script lines: out-of-range values are refused or kept as text,
// never thrown out of the driver (which ended the app) or run for ever.
#include "flows/FlowFixture.h"
#include "platform/prefs/Prefs.h"

class ScriptNumbersFlow : public FlowFixture {};

TEST_F(ScriptNumbersFlow, OutOfRangeNumbersAreRefusedOrKeptAsText) {
    EXPECT_TRUE(driver_->RunLine("set-pref Age 99999999999"));
    EXPECT_EQ(vp::Prefs::GetString("Age"), "99999999999");
    EXPECT_TRUE(driver_->RunLine("set-pref Name -"));
    EXPECT_EQ(vp::Prefs::GetString("Name"), "-");
    EXPECT_TRUE(driver_->RunLine("set-pref Age 3"));
    EXPECT_EQ(vp::Prefs::GetInt("Age"), 3);
    for (const char* line : {"wait 1e30", "wait nan", "frames 99999999999", "wait-scene Intro 1e30", "tap nan 3"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(driver_->RunLine(line));
    }
}

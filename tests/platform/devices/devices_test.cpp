// Which driver each device gets: options, then the settings file's keys,
// then the defaults of the run mode; a bad spec is reported.
#include <gtest/gtest.h>

#include "platform/camera/WebCamTexture.h"
#include "platform/devices/Devices.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// Feeds Devices::Install different settings and checks which drivers end up in place, by counting
// the listed microphones and cameras and by reading the summary it logs. Settings, log and drivers
// are global, so each case clears the first two and installs over the drivers of the case before;
// Shutdown at the end removes what is left.
TEST(DevicesTest, OptionsWinOverSettingsAndHeadlessRunsGetTheFakes) {
    Log::SetEcho(false);
    // In the last case both mic and fake_mic are set: fake_mic wins, so one microphone is listed
    // instead of none.
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        size_t mics, cams;
        std::string logged;
    } cases[] = {
        {{}, 1, 2, "Devices: microphone sine:440, camera pattern, picker cancel"},
        {{{"mic", "none"}, {"camera", "pattern:front"}}, 0, 1, "microphone none, camera pattern:front"},
        {{{"mic", "none"}, {"fake_mic", "silence"}, {"pick", "fail"}}, 1, 2, "microphone silence, camera pattern, picker fail"},
    };
    for (auto& c : cases) {
        Settings::Clear();
        Log::Clear();
        for (auto& [k, v] : c.settings) Settings::Set(k, v);
        std::string error;
        ASSERT_TRUE(Devices::Install(true, &error)) << error;
        EXPECT_EQ(Microphone::devices().size(), c.mics);
        EXPECT_EQ(WebCamTexture::devices().size(), c.cams);
        EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
    }
    Settings::Clear();
    Settings::Set("camera", "webcam");
    std::string error;
    // The cases above left two cameras installed; a failed install must not keep them listed
    // either.
    EXPECT_FALSE(Devices::Install(true, &error));
    EXPECT_NE(error.find("--camera takes"), std::string::npos);
    EXPECT_TRUE(WebCamTexture::devices().empty()) << "nothing installed for a bad spec";
    Devices::Shutdown();
    Settings::Clear();
}

}  // namespace
}  // namespace vp

// Desktop permissions: granted by default, and the settings that make the
// refused and not-yet-asked paths reachable. Answers come a frame later.
#include <gtest/gtest.h>

#include <optional>

#include "platform/log/Log.h"
#include "platform/permissions/Permission.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

TEST(PermissionTest, SettingsGiveTheStateBeforeAndAfterARequest) {
    Log::SetEcho(false);
    struct Case {
        const char* setting;
        PermissionState before, after;
    } cases[] = {
        {nullptr, PermissionState::Granted, PermissionState::Granted},
        {"granted", PermissionState::Granted, PermissionState::Granted},
        {"denied", PermissionState::Denied, PermissionState::Denied},
        {"ask", PermissionState::ShouldAsk, PermissionState::Granted},
        {"refuse", PermissionState::ShouldAsk, PermissionState::Denied},
        {"maybe", PermissionState::Granted, PermissionState::Granted},  // unknown: granted, with a warning
    };
    for (const char* name : {Permission::Camera, Permission::Microphone}) {
        std::string key = name == std::string(Permission::Camera) ? "permission_camera" : "permission_microphone";
        for (auto& c : cases) {
            Settings::Clear();
            if (c.setting) Settings::Set(key, c.setting);
            Permission::Reset();
            EXPECT_EQ(Permission::Check(name), c.before) << key << "=" << (c.setting ? c.setting : "");
            EXPECT_EQ(Permission::HasUserAuthorizedPermission(name), c.before == PermissionState::Granted);
            std::optional<PermissionState> answer;
            Permission::RequestUserPermission(name, [&](PermissionState s) { answer = s; });
            EXPECT_EQ(Permission::Check(name), c.before) << "no answer within the frame of the request";
            EXPECT_FALSE(answer);
            Permission::Step();
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, c.after) << key << "=" << (c.setting ? c.setting : "");
            EXPECT_EQ(Permission::Check(name), c.after);
            EXPECT_EQ(Permission::RequestCount(name), 1);
        }
    }
    Settings::Clear();
    Permission::Reset();
}

TEST(PermissionTest, OnePermissionsSettingLeavesTheOtherGranted) {
    Settings::Clear();
    Settings::Set("permission_camera", "denied");
    Permission::Reset();
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Camera));
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Microphone));
    EXPECT_STREQ(PermissionStateName(Permission::Check(Permission::Camera)), "Denied");
    Permission::RequestUserPermission(Permission::Camera);  // without a callback
    Permission::Step();
    EXPECT_EQ(Permission::RequestCount(Permission::Camera), 1);
    EXPECT_EQ(Permission::RequestCount(Permission::Microphone), 0);
    Settings::Clear();
    Permission::Reset();
}

}  // namespace
}  // namespace vp

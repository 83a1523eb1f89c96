// Desktop permissions: granted by default, and the settings that make the
// refused and not-yet-asked paths reachable. Answers come a frame later.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/log/Log.h"
#include "platform/permissions/Permission.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// The table runs once for each permission name, and each row goes through the same steps: check,
// request, check again while unanswered, one Step, check the result. With "ask", for example,
// Check gives ShouldAsk until the Step and Granted after it, while "refuse" starts the same and
// ends in Denied. A null setting means the key is not set at all.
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
        // One side is made a std::string so that the names are compared by their text and not by
        // pointer.
        std::string key = name == std::string(Permission::Camera) ? "permission_camera" : "permission_microphone";
        for (auto& c : cases) {
            Settings::Clear();
            if (c.setting) Settings::Set(key, c.setting);
            // Each row expects a request count of exactly 1 for a name that earlier rows have
            // already requested, so a row must not inherit their counts or answers.
            Permission::Reset();
            EXPECT_EQ(Permission::Check(name), c.before) << key << "=" << (c.setting ? c.setting : "");
            EXPECT_EQ(Permission::HasUserAuthorizedPermission(name), c.before == PermissionState::Granted);
            std::optional<PermissionState> answer;
            // The callback writes to a local of this loop pass, so the Step that calls it has to
            // run before the pass ends.
            Permission::RequestUserPermission(name, [&](PermissionState s) { answer = s; });
            EXPECT_EQ(Permission::Check(name), c.before) << "no answer within the frame of the request";
            EXPECT_FALSE(answer);
            Permission::Step();
            // An ASSERT, because the next line dereferences the optional, which must not be done
            // while it is empty.
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, c.after) << key << "=" << (c.setting ? c.setting : "");
            EXPECT_EQ(Permission::Check(name), c.after);
            EXPECT_EQ(Permission::RequestCount(name), 1);
        }
    }
    // Settings and Permission are reached through static calls, so what a test leaves behind would
    // be seen by the next one in the process.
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

// A system that keeps its own states (a browser page): its prompt is shown
// once for requests that come while it is open, they all wait for its
// answer, and the state is the system's own, read afresh each time.
struct FakeSystem : PermissionSystem {
    PermissionState state = PermissionState::ShouldAsk;
    int asked = 0;
    PermissionState State(const std::string&) override { return state; }
    // Only counts the prompt. No answer comes from here, so a test decides when the prompt is
    // answered by calling Permission::Answer.
    void Ask(const std::string&) override { ++asked; }
};

TEST(PermissionTest, ASystemsPromptAnswersTheRequestsThatWaitForIt) {
    Log::SetEcho(false);
    Settings::Clear();
    auto owned = std::make_unique<FakeSystem>();
    // Ownership moves into Permission on the next line. The raw pointer is kept to steer and read
    // the fake, and is last used before SetSystem(nullptr, {}) takes the system out.
    FakeSystem* sys = owned.get();
    Permission::SetSystem(std::move(owned), {Permission::Microphone});
    EXPECT_EQ(Permission::Check(Permission::Microphone), PermissionState::ShouldAsk);
    int answers = 0;
    PermissionState last = PermissionState::ShouldAsk;
    for (int i = 0; i < 2; ++i)
        Permission::RequestUserPermission(Permission::Microphone, [&](PermissionState s) {
            ++answers;
            last = s;
        });
    EXPECT_EQ(sys->asked, 1) << "one prompt for both requests";
    // One Step is enough to answer a request decided by the settings. Here even three leave both
    // requests waiting, since the prompt is still open.
    for (int i = 0; i < 3; ++i) Permission::Step();
    EXPECT_EQ(answers, 0) << "nothing is answered before the prompt is";
    // Two separate things are set: the fake's state is what later checks read, and Answer is what
    // releases the waiting requests, whose callbacks then run in the next Step.
    sys->state = PermissionState::Denied;
    Permission::Answer(Permission::Microphone, PermissionState::Denied);
    Permission::Step();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(last, PermissionState::Denied);
    // The parent allows it later in the system's settings.
    sys->state = PermissionState::Granted;
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Microphone));
    // Names the system does not answer for keep the settings' states.
    EXPECT_EQ(Permission::Check(Permission::Camera), PermissionState::Granted);
    Permission::RequestUserPermission(Permission::Camera);
    Permission::Step();
    // Still 1, from the microphone's prompt: the camera was not in the list given to SetSystem, so
    // its request never reached the fake.
    EXPECT_EQ(sys->asked, 1);
    Permission::SetSystem(nullptr, {});
}

// Both names are handed to a system that says Granted, but the microphone also has the setting
// "refuse". It therefore reads ShouldAsk, turns to Denied after one request and Step, and the
// system is never prompted.
TEST(PermissionTest, TheSettingsWinOverTheSystem) {
    Settings::Clear();
    Settings::Set("permission_microphone", "refuse");
    auto owned = std::make_unique<FakeSystem>();
    FakeSystem* sys = owned.get();
    sys->state = PermissionState::Granted;
    Permission::SetSystem(std::move(owned), {Permission::Microphone, Permission::Camera});
    EXPECT_EQ(Permission::Check(Permission::Microphone), PermissionState::ShouldAsk);
    EXPECT_EQ(Permission::Check(Permission::Camera), PermissionState::Granted);
    Permission::RequestUserPermission(Permission::Microphone);
    Permission::Step();
    EXPECT_EQ(Permission::Check(Permission::Microphone), PermissionState::Denied);
    EXPECT_EQ(sys->asked, 0);
    Settings::Clear();
    Permission::SetSystem(nullptr, {});
}

}  // namespace
}  // namespace vp

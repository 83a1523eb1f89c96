// The desktop bridges of the push service and the social SDK.
#include <gtest/gtest.h>

#include "platform/cloud/PushService.h"
#include "platform/cloud/SocialSdk.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

// Drives two process-wide singletons, PushService and SocialSdk, through their public calls and
// checks what reaches the listeners. Both fixtures reset their singleton before and after a test,
// because callbacks, flags and counters live in the instance and would carry over into the next
// test. The push tests connect lambdas tied to an owner object and then inject tokens and messages
// by hand. The SDK tests call Init, simulate a hide, and read the outcome from callbacks, the
// activation count and the log.
class PushServiceTest : public ::testing::Test {
protected:
    void SetUp() override { PushService::Instance().Reset(); }
    void TearDown() override { PushService::Instance().Reset(); }
    PushService& push = PushService::Instance();
    // What the test's listeners belong to.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
};

TEST_F(PushServiceTest, DeliversTokensAndMessagesToEverySubscriber) {
    std::vector<std::string> seen;
    push.TokenReceived().Connect(owner, [&](const std::string& t) { seen.push_back("token " + t); });
    push.MessageReceived().Connect(owner, [&](const PushMessage& m) { seen.push_back("first " + m.from); });
    push.MessageReceived().Connect(owner, [&](const PushMessage& m) {
        seen.push_back("second " + m.from + " " + m.data.at("k"));
    });
    // Nothing is stepped or waited for between the deliveries and the check, so listeners must run
    // inside the Deliver call, and message listeners in the order they connected.
    push.DeliverToken("abc");
    push.DeliverMessage("/topics/news", {{"k", "v"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"token abc", "first /topics/news", "second /topics/news v"}));
}

TEST_F(PushServiceTest, ShorthandSubscriptionsSeeTheSameDeliveries) {
    std::vector<std::string> seen;
    push.SubscribeTokenReceived(owner, [&](const std::string& t) { seen.push_back(t); });
    push.SubscribeMessageReceived(owner, [&](const std::string& from, const std::string& data) {
        seen.push_back(from + " " + data);
    });
    int id = push.SubscribeMessageReceived(owner, [&](const PushMessage& m) { seen.push_back("whole " + m.from); });
    push.DeliverToken("tok");
    // The keys go in as b, a; the text form is expected to list a first and to escape the quotes
    // inside its value. A message without data arrives as {}.
    push.DeliverMessage("sender", {{"b", "2"}, {"a", "\"q\""}});
    // The id from the shorthand call must also be valid on the underlying event, which is why
    // "whole again" is missing from the expected list.
    push.MessageReceived().Unsubscribe(id);
    push.DeliverMessage("again");
    EXPECT_EQ(seen, (std::vector<std::string>{"tok", R"(sender {"a":"\"q\"","b":"2"})", "whole sender", "again {}"}));
}

TEST_F(PushServiceTest, ChangesDuringDeliveryApplyFromTheNextOne) {
    int late_calls = 0, calls = 0;
    // Declared before the connect because the lambda captures it by reference and reads it only on
    // delivery, after the assignment.
    int id = 0;
    id = push.MessageReceived().Connect(owner, [&](const PushMessage&) {
        ++calls;
        // The listener removes itself and adds another while the event is still calling listeners.
        // Message "a" gives calls 1 and late_calls 0; message "b" leaves calls at 1 and raises
        // late_calls to 1.
        push.MessageReceived().Unsubscribe(id);
        push.MessageReceived().Connect(owner, [&](const PushMessage&) { ++late_calls; });
    });
    push.DeliverMessage("a");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late_calls, 0);
    push.DeliverMessage("b");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late_calls, 1);
}

TEST_F(PushServiceTest, NothingSubscribedIsHarmless) {
    push.DeliverToken("t");
    push.DeliverMessage("m");
    EXPECT_FALSE(push.IsTokenRegistrationOnInitEnabled());
    push.SetTokenRegistrationOnInitEnabled(true);
    EXPECT_TRUE(push.IsTokenRegistrationOnInitEnabled());
}

class SocialSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        sdk.Reset();
    }
    void TearDown() override { sdk.Reset(); }
    SocialSdk& sdk = SocialSdk::Instance();
};

TEST_F(SocialSdkTest, InitSucceedsAtOnceAndCallsBack) {
    bool initialized_in_callback = false;
    int callbacks = 0;
    // Activating inside the callback counts only if the SDK is marked initialised before it calls
    // back.
    sdk.Init([&] { ++callbacks; initialized_in_callback = sdk.IsInitialized(); sdk.ActivateApp(); }, nullptr);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(initialized_in_callback);
    EXPECT_EQ(sdk.ActivationCount(), 1);
    sdk.ActivateApp();
    EXPECT_EQ(sdk.ActivationCount(), 2);
}

TEST_F(SocialSdkTest, FailedInitStillCallsBackAndActivationIsIgnored) {
    sdk.SetInitFails(true);
    bool called = false;
    sdk.Init([&] { called = true; }, nullptr);
    EXPECT_TRUE(called);
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.ActivateApp();
    EXPECT_EQ(sdk.ActivationCount(), 0);
    EXPECT_TRUE(Log::Contains("Social SDK: app activation before initialisation ignored"));
}

TEST_F(SocialSdkTest, HideCallbackGetsWhetherTheAppIsShown) {
    std::vector<bool> shown;
    sdk.SimulateHide(false);  // no callback yet: nothing happens
    sdk.Init(nullptr, [&](bool s) { shown.push_back(s); });
    sdk.SimulateHide(false);
    sdk.SimulateHide(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vp

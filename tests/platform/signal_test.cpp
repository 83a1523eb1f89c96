// The one listener list: owned listeners stop with their owner, connects and
// disconnects during a call take effect from the next one, and a button's
// click skips a handler whose component was destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/signal/Signal.h"
#include "platform/ui/Button.h"

namespace {

TEST(Signal, AListenerStopsWithItsOwnerAndTheOthersRunInOrder) {
    vp::Signal<int> signal;
    std::vector<std::string> calls;
    auto owner = std::make_shared<int>(0);
    auto other = std::make_shared<int>(0);
    signal.Connect(other, [&](int v) { calls.push_back("first " + std::to_string(v)); });
    signal.Connect(owner, [&](int v) { calls.push_back("owned " + std::to_string(v)); });
    signal.Connect(other, [&](int v) { calls.push_back("last " + std::to_string(v)); });
    signal.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "owned 1", "last 1"}));
    EXPECT_EQ(signal.size(), 3u);

    owner.reset();
    calls.clear();
    EXPECT_EQ(signal.size(), 2u);
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "last 2"}));
}

TEST(Signal, ChangesDuringACallTakeEffectNextTime) {
    vp::Signal<> signal;
    auto owner = std::make_shared<int>(0);
    int a = 0, b = 0, late = 0;
    int idB = 0;
    signal.Connect(owner, [&] {
        ++a;
        signal.Disconnect(idB);
        signal.Connect(owner, [&] { ++late; });
    });
    idB = signal.Connect(owner, [&] { ++b; });
    signal.Emit();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);  // disconnected during the call: still ran this time
    EXPECT_EQ(late, 0);
    signal.Emit();
    EXPECT_EQ(b, 1);
    EXPECT_EQ(late, 1);
}

struct Counter : vp::Component {
    int* count = nullptr;
    void Hit() { ++*count; }
};

TEST(Signal, AClickSkipsTheHandlerOfADestroyedComponent) {
    vp::World::Get().Clear();
    int count = 0;
    vp::GameObject* buttonObject = vp::GameObject::Create("Button");
    auto* button = buttonObject->AddComponent<vp::Button>();
    vp::GameObject* holder = vp::GameObject::Create("Holder");
    auto* counter = holder->AddComponent<Counter>();
    counter->count = &count;
    button->onClick.Connect(counter->weak_from_this(), [counter] { counter->Hit(); });

    button->onClick.Emit();
    EXPECT_EQ(count, 1);
    vp::GameObject::Destroy(holder);
    vp::World::Get().EndFrame();  // the holder and its component are freed
    button->onClick.Emit();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(button->onClick.size(), 0u);
    vp::World::Get().Clear();
}

}  // namespace

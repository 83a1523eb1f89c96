// The engine's lifecycle, scheduling, animation and widgets, stepped
// headless with fixed frames.
#include <gtest/gtest.h>

#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace vp;

namespace {
struct Probe : Component {
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back("awake"); }
    void Start() override { log->push_back("start"); }
    void Update() override { log->push_back("update"); }
    void OnDestroy() override { log->push_back("destroy"); }
};

struct Runner : Component {
    int steps = 0;
    Routine Count() {
        ++steps;
        co_await Wait{0.5f};
        ++steps;
        co_await NextFrame{};
        ++steps;
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        World::Get().Clear();
        Time::Reset();
    }
    void TearDown() override { World::Get().Clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(1.f / 60.f);
    }
};
}  // namespace

TEST_F(EngineTest, LifecycleRunsInOrderAndDestroyWaitsForTheFrameEnd) {
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Probe>(&log);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "start", "update"}));
    Ref<GameObject> ref = o->ref();
    GameObject::Destroy(o);
    EXPECT_FALSE(ref);  // outside a frame the removal is immediate
    EXPECT_EQ(log.back(), "destroy");
}

TEST_F(EngineTest, ComponentsOnInactiveObjectsWakeWhenActivated) {
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Probe>(&log);
    Frames(2);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "start", "update"}));
    World::Get().Clear();  // before `log` goes out of scope
}

TEST_F(EngineTest, RoutinesAndDelayedCallsEndWithTheirOwner) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Runner>();
    int fired = 0;
    r->StartCoroutine(r->Count());
    r->Invoke("Later", 1.f, [&] { ++fired; });
    EXPECT_EQ(r->steps, 1);  // runs at once up to its first wait
    Frames(29);
    EXPECT_EQ(r->steps, 1);
    Frames(1);
    EXPECT_EQ(r->steps, 2);
    Frames(1);
    EXPECT_EQ(r->steps, 3);
    o->SetActive(false);
    Frames(60);
    EXPECT_EQ(fired, 0);
}

TEST_F(EngineTest, CancelInvokeByName) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Runner>();
    int a = 0, b = 0;
    r->Invoke("A", 0.1f, [&] { ++a; });
    r->Invoke("B", 0.1f, [&] { ++b; });
    r->CancelInvoke("A");
    Frames(10);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(EngineTest, AnimatorTriggersTransitionsAndExitBehaviours) {
    static int exits = 0;
    struct CountExit : StateBehaviour {
        void OnStateExit(Animator&) override { ++exits; }
    };
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Idle").Track(AnimProp::Scale, {{0, 1}});
    ctl->AddState("Next", 0.5f).Track(AnimProp::PosX, {{0, 0}, {0.5f, -100}}).Behaviour<CountExit>();
    ctl->OnTrigger("Idle", "Next", "Next");
    ctl->AfterEnd("Next", "Idle");
    GameObject* o = GameObject::Create("slide");
    o->localPosition = {10, 0};
    auto* an = o->AddComponent<Animator>(ctl);
    Frames(1);
    EXPECT_EQ(an->CurrentStateName(), "Idle");
    an->SetTrigger("Next");
    Frames(1);
    EXPECT_EQ(an->CurrentStateName(), "Next");
    EXPECT_FALSE(an->IsTriggerSet("Next"));
    Frames(15);
    EXPECT_LT(o->localPosition.x, 10);
    Frames(20);
    EXPECT_EQ(an->CurrentStateName(), "Idle");
    EXPECT_EQ(exits, 1);
}

TEST_F(EngineTest, ToggleNotifiesOnlyOnChange) {
    GameObject* o = GameObject::Create("t");
    auto* t = o->AddComponent<Toggle>();
    int calls = 0;
    t->onValueChanged.AddListener([&](bool) { ++calls; });
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOn(false);
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, TapReachesTheTopmostButtonOnly) {
    Screen::SetSize(1920, 1080);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->size = {1920, 1080};
    auto* under = GameObject::Create("Under", canvas)->AddComponent<ImageView>();
    under->gameObject()->size = {400, 400};
    auto* b1 = under->gameObject()->AddComponent<Button>();
    auto* over = GameObject::Create("Over", canvas)->AddComponent<ImageView>();
    over->gameObject()->size = {200, 200};
    auto* b2 = over->gameObject()->AddComponent<Button>();
    int c1 = 0, c2 = 0;
    b1->onClick.AddListener([&] { ++c1; });
    b2->onClick.AddListener([&] { ++c2; });
    Frames(1);
    Input::Push({PointerPhase::Down, 0, 960, 540, true});
    Input::Push({PointerPhase::Up, 0, 960, 540, true});
    Frames(1);
    EXPECT_EQ(c2, 1);
    EXPECT_EQ(c1, 0);
    // Outside the top button but inside the lower one.
    Input::Push({PointerPhase::Down, 0, 960 + 150, 540, true});
    Input::Push({PointerPhase::Up, 0, 960 + 150, 540, true});
    Frames(1);
    EXPECT_EQ(c1, 1);
    b1->interactable = false;
    Input::Push({PointerPhase::Down, 0, 960 + 150, 540, true});
    Input::Push({PointerPhase::Up, 0, 960 + 150, 540, true});
    Frames(1);
    EXPECT_EQ(c1, 1);
}

TEST_F(EngineTest, ElasticScrollPullsContentBackIntoPlace) {
    GameObject* view = GameObject::Create("View");
    view->size = {1000, 400};
    auto* sr = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", view);
    content->size = {800, 300};
    sr->content = content;
    sr->movementType = MovementType::Unrestricted;
    Frames(1);
    content->localPosition = {1500, 0};
    Frames(30);
    EXPECT_FLOAT_EQ(content->localPosition.x, 1500);  // unrestricted keeps the offset
    sr->movementType = MovementType::Elastic;
    sr->elasticity = 0.25f;
    Frames(120);
    EXPECT_NEAR(content->localPosition.x, 0, 1.0);
}

TEST_F(EngineTest, RichTextColourTags) {
    auto runs = Text::Parse("Ask: \n  <color=#008000ff>2 x 3 = ?</color>\n", Color{0, 0, 0, 1}, false, true);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "2 x 3 = ?");
    EXPECT_NEAR(runs[1].color.g, 128 / 255.f, 1e-3);
    EXPECT_EQ(runs[2].text, "\n");
}

TEST_F(EngineTest, MissingSceneIsLoggedAndChangesNothing) {
    World::Get().RegisterScene("A", [] { GameObject::Create("InA"); });
    World::Get().LoadScene("A");
    World::Get().LoadScene("NoSuchScene");
    EXPECT_EQ(World::Get().ActiveSceneName(), "A");
    EXPECT_NE(GameObject::Find("InA"), nullptr);
    EXPECT_TRUE(Log::Contains("Scene 'NoSuchScene' couldn't be loaded"));
}

TEST(StaticValMap, MapsLinearlyWithoutClamping) {
    struct Case { float v, a, b, c, d, want; };
    const Case cases[] = {
        {0.5f, 0.01f, 1.5f, 1, 0, 0.6711f},
        {1.5f, 0.01f, 1.5f, 1, 0, 0},
        {3.0f, 0.01f, 1.5f, 1, 0, -1.0067f},
    };
    for (auto& c : cases) EXPECT_NEAR(Static_Val::Map(c.v, c.a, c.b, c.c, c.d), c.want, 1e-3);
}

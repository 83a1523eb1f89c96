// The engine's lifecycle, scheduling, animation and widgets, stepped
// headless with fixed frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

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
// Records lifecycle calls in a list owned by the test. OnDestroy writes to it too, so the list
// must outlive the component, or the world must be cleared first.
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
    // The world and the clock are shared by all tests in the process, so both are reset here to
    // keep one test's objects and elapsed time out of the next.
    void SetUp() override {
        Log::SetEcho(false);
        World::Get().Clear();
        Time::Reset();
    }
    void TearDown() override { World::Get().Clear(); }
    // Every step is exactly 1/60 s, which lets the tests turn a wait into a number of frames: half
    // a second is 30.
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
    EXPECT_TRUE(ref);  // between frames too: freed at the next frame's end
    // Find stops returning the object as soon as its destroy is requested, although the object is
    // still in memory and the Ref still holds.
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    EXPECT_EQ(log.back(), "update");
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.back(), "destroy");
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 1);  // no update once destroyed
}

namespace {
// Where a destroy is asked for. Each records whether its object was still
// alive right after the call (it must be: the caller may still use it).
struct Destroyer : Component {
    enum class When { Awake, Update, Click } when;
    // Results go out through pointers because the component itself is gone by the time the test
    // looks at them.
    bool* aliveAfter;
    int* destroys;
    Destroyer(When w, bool* alive, int* d) : when(w), aliveAfter(alive), destroys(d) {}
    void Kill() {
        // Taken before the destroy, so that reading it afterwards tells whether the object was
        // freed during the call without touching the object itself.
        Ref<GameObject> self = gameObject()->ref();
        GameObject::Destroy(gameObject());
        *aliveAfter = bool(self);
        // What the analytics component once did right after destroying itself.
        if (self) World::Get().DontDestroyOnLoad(gameObject());
    }
    void Awake() override {
        if (when == When::Awake) Kill();
    }
    void Update() override {
        if (when == When::Update) Kill();
    }
    void OnDestroy() override { ++*destroys; }
};
}  // namespace

TEST_F(EngineTest, DestroyAnywhereInAStepFreesTheObjectOnlyAtTheFrameEnd) {
    using When = Destroyer::When;
    struct Case {
        const char* where;
        std::function<void(bool*, int*)> arrange;  // makes "Victim" and leads up to the destroy
    };
    // The size and image give the pointer something to hit in the click case. With When::Click the
    // component never destroys itself, which leaves the destroy to the builder or the button
    // handler.
    auto makeVictim = [](GameObject* parent, When w, bool* alive, int* d) {
        GameObject* v = GameObject::Create("Victim", parent);
        v->size = {200, 200};
        v->AddComponent<ImageView>();
        v->AddComponent<Destroyer>(w, alive, d);
        return v;
    };
    const Case cases[] = {
        {"Awake of an object made between frames",
         [&](bool* a, int* d) { makeVictim(nullptr, When::Awake, a, d); }},
        {"Awake during a scene load",
         [&](bool* a, int* d) {
             // The builder runs later, at the frame's end, when the arranging function has already
             // returned, so it has to capture the pointers by value.
             World::Get().RegisterScene("Doomed", [=] { makeVictim(nullptr, When::Awake, a, d); });
             World::Get().LoadScene("Doomed");
         }},
        {"a scene builder",
         [&](bool* a, int* d) {
             World::Get().RegisterScene("Builds", [=] {
                 GameObject* v = makeVictim(nullptr, When::Click, a, d);  // no destroy of its own
                 Ref<GameObject> self = v->ref();
                 GameObject::Destroy(v);
                 *a = bool(self) && v->name == "Victim";
             });
             World::Get().LoadScene("Builds");
         }},
        {"Awake of an object made in Update",
         [&](bool* a, int* d) {
             struct Spawner : Component {
                 std::function<void()> spawn;
                 void Update() override {
                     // The function is emptied before it is called, so the spawn happens once even
                     // though Update runs every frame.
                     if (spawn) std::exchange(spawn, nullptr)();
                 }
             };
             auto* sp = GameObject::Create("Spawner")->AddComponent<Spawner>();
             sp->spawn = [=] { Instantiate([=](GameObject* p) { return makeVictim(p, When::Awake, a, d); }, nullptr); };
             Frames(1);  // Start; the spawn comes with the next Update
         }},
        {"Update", [&](bool* a, int* d) { makeVictim(nullptr, When::Update, a, d); Frames(1); }},
        {"a click",
         [&](bool* a, int* d) {
             Screen::SetSize(1920, 1080);
             GameObject* v = makeVictim(nullptr, When::Click, a, d);
             auto* b = v->AddComponent<Button>();
             b->onClick.Connect(v, [v, a] {
                 Ref<GameObject> self = v->ref();
                 GameObject::Destroy(v);
                 *a = bool(self);
             });
             Frames(1);
             // The point (960, 540) is the middle of the 1920 by 1080 screen, where the 200-unit
             // victim sits. The press is only queued here; the frame stepped after the arranging
             // handles it.
             Input::Push({PointerPhase::Down, 0, 960, 540, true});
             Input::Push({PointerPhase::Up, 0, 960, 540, true});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        World::Get().Clear();
        Input::Reset();
        bool aliveAfter = false;
        int destroys = 0;
        c.arrange(&aliveAfter, &destroys);
        Frames(1);
        EXPECT_TRUE(aliveAfter) << "freed while its caller still ran";
        EXPECT_EQ(destroys, 1);
        EXPECT_EQ(GameObject::Find("Victim"), nullptr);
        // Find already hides objects that are waiting to be freed, so the root list is searched
        // directly to show that the victim has really gone.
        for (auto& r : World::Get().roots()) EXPECT_NE(r->name, "Victim") << "not freed at the frame end";
    }
}

TEST_F(EngineTest, SceneLoadsWaitForTheFrameEndAndTheWorldClearsAtOnce) {
    World::Get().RegisterScene("A", [] { GameObject::Create("InA"); });
    World::Get().RegisterScene("B", [] { GameObject::Create("InB"); });
    World::Get().LoadScene("A");
    EXPECT_EQ(GameObject::Find("InA"), nullptr);  // asked between frames: built at the boundary
    // Ending the frame is enough to build the requested scene; no full step is needed.
    World::Get().EndFrame();
    ASSERT_NE(GameObject::Find("InA"), nullptr);
    // Asked from Update: the frame finishes on the old scene.
    struct Loader : Component {
        bool* sawOld;
        explicit Loader(bool* s) : sawOld(s) {}
        void Update() override {
            World::Get().LoadScene("B");
            *sawOld = GameObject::Find("InA") != nullptr;
        }
    };
    bool sawOld = false;
    GameObject::Create("Loader")->AddComponent<Loader>(&sawOld);
    Frames(1);
    EXPECT_TRUE(sawOld);
    EXPECT_EQ(World::Get().ActiveSceneName(), "B");
    EXPECT_EQ(GameObject::Find("InA"), nullptr);
    EXPECT_NE(GameObject::Find("InB"), nullptr);
    Ref<GameObject> b = GameObject::Find("InB")->ref();
    // Clear frees everything at once, unlike Destroy, so it must not be called from code that
    // still uses its own object.
    World::Get().Clear();
    EXPECT_FALSE(b);
    EXPECT_TRUE(World::Get().roots().empty());
}

namespace {
// A routine frame's life, seen from a local whose destructor runs when the
// frame is freed.
struct FrameWatch {
    std::vector<std::string>* log;
    ~FrameWatch() { log->push_back("freed"); }
};

// Stops its own routine from inside, in three ways. The frame cannot be freed during that call,
// since the routine still has to log "after stop" and run to its next co_await. Only then may it
// go, and "resumed" must never appear.
struct SelfStopper : Component {
    std::vector<std::string> log;
    enum class How { ByName, All, FromNested } how;
    explicit SelfStopper(How h) : how(h) {}
    void Stop() {
        if (how == How::ByName)
            StopCoroutine("Run");
        else
            StopAllCoroutines();
    }
    // Stops everything while its parent is still inside its own resume.
    Routine Inner() {
        FrameWatch w{&log};
        Stop();
        log.push_back("after stop");
        co_await NextFrame{};
        log.push_back("resumed");
    }
    Routine Run() {
        FrameWatch w{&log};
        co_await NextFrame{};
        if (how == How::FromNested) {
            co_await Inner();
        } else {
            Stop();
            log.push_back("after stop");
            co_await NextFrame{};
        }
        log.push_back("resumed");
    }
};
}  // namespace

TEST_F(EngineTest, ARoutineThatStopsItselfIsFreedAfterItSuspends) {
    using How = SelfStopper::How;
    struct Case {
        const char* name;
        How how;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"StopCoroutine of its own name", How::ByName, {"after stop", "freed"}},
        {"StopAllCoroutines", How::All, {"after stop", "freed"}},
        // The inner routine's frame goes first, then the outer's.
        {"StopAllCoroutines from a nested routine", How::FromNested, {"after stop", "freed", "freed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Get().Clear();
        auto* s = GameObject::Create("o")->AddComponent<SelfStopper>(c.how);
        RoutineHandle h = s->StartCoroutine(s->Run(), "Run");
        // The first frame resumes the routine after its initial wait, which is when it stops
        // itself. The extra frames would let a routine that was not really stopped log "resumed".
        Frames(5);
        EXPECT_EQ(s->log, c.want);
        EXPECT_TRUE(h.IsDone());
    }
}

TEST_F(EngineTest, ComponentsOnInactiveObjectsWakeWhenActivated) {
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    // Adding a component to an inactive object does not even call Awake. All three calls come once
    // the object is active.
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
    // 29 frames are about 0.483 s, just short of the half-second wait; the next one reaches 0.5 s
    // and resumes the routine. The NextFrame after that takes one frame more.
    Frames(29);
    EXPECT_EQ(r->steps, 1);
    Frames(1);
    EXPECT_EQ(r->steps, 2);
    Frames(1);
    EXPECT_EQ(r->steps, 3);
    // About 0.52 s have passed, so the one-second call is still pending. Another second goes by
    // with the object inactive, and the call must not fire.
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
    // 0.1 s is 6 frames, so 10 leave both calls ample time to fire. Only the one cancelled by name
    // stays silent.
    Frames(10);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(EngineTest, AnimatorTriggersTransitionsAndExitBehaviours) {
    // Static because a local struct cannot use the test's ordinary local variables.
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
    // The transition uses the trigger up; otherwise returning to Idle would start the slide again
    // at once.
    EXPECT_FALSE(an->IsTriggerSet("Next"));
    // 15 frames are about half of the 0.5 s slide, so the object should have moved left of its
    // start at 10. The next 20 take it past the end, where the state falls back to Idle and the
    // exit behaviour runs once.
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
    t->onValueChanged.Connect(t, [&](bool) { ++calls; });
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOn(false);
    t->SetIsOnWithoutNotify(true);
    // Of the four calls, only the first change to true and the change to false count. Repeating a
    // value is no change, and the last call is silent by design.
    EXPECT_EQ(calls, 2);
}

// A handler belongs to the controller it calls. Once that controller is
// destroyed while its button lives on, a press still reaches the button but
// calls nothing of the freed controller, and its listener is dropped.
TEST_F(EngineTest, APressSkipsAHandlerWhoseOwnerIsGone) {
    struct Controller : Component {
        int* calls = nullptr;
        void Pressed() { ++*calls; }
    };
    Screen::SetSize(1920, 1080);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->size = {1920, 1080};
    auto* image = GameObject::Create("Button", canvas)->AddComponent<ImageView>();
    image->gameObject()->size = {400, 400};
    auto* button = image->gameObject()->AddComponent<Button>();
    GameObject* holder = GameObject::Create("Controller", canvas);
    auto* controller = holder->AddComponent<Controller>();
    int calls = 0, reached = 0;
    controller->calls = &calls;
    // The first argument to Connect is the owner whose life bounds the handler. The second
    // listener is owned by the button itself, so it shows that presses still arrive after the
    // controller is gone.
    button->onClick.Connect(controller, [controller] { controller->Pressed(); });
    button->onClick.Connect(button, [&] { ++reached; });
    auto press = [this] {
        Input::Push({PointerPhase::Down, 0, 960, 540, true});
        Input::Push({PointerPhase::Up, 0, 960, 540, true});
        Frames(1);
    };
    Frames(1);
    press();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reached, 1);

    GameObject::Destroy(holder);
    Frames(1);  // the frame's end frees the controller
    ASSERT_FALSE(GameObject::Find("Controller"));
    press();
    EXPECT_EQ(reached, 2) << "the button still takes presses";
    EXPECT_EQ(calls, 1) << "the gone controller's handler did not run";
    EXPECT_EQ(button->onClick.size(), 1u);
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
    b1->onClick.Connect(b1, [&] { ++c1; });
    b2->onClick.Connect(b2, [&] { ++c2; });
    Frames(1);
    Input::Push({PointerPhase::Down, 0, 960, 540, true});
    Input::Push({PointerPhase::Up, 0, 960, 540, true});
    Frames(1);
    EXPECT_EQ(c2, 1);
    // Both images are centred on the tapped point; the one created later lies on top and takes the
    // press alone.
    EXPECT_EQ(c1, 0);
    // Outside the top button but inside the lower one.
    Input::Push({PointerPhase::Down, 0, 960 + 150, 540, true});
    // The upper button reaches 100 units from the centre and the lower one 200, so an offset of
    // 150 hits only the lower.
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
    // The content is smaller than the view, so its resting place is 0. Without limits it stays at
    // 1500; once elastic, two seconds of frames bring it back to within one unit.
    EXPECT_FLOAT_EQ(content->localPosition.x, 1500);  // unrestricted keeps the offset
    sr->movementType = MovementType::Elastic;
    sr->elasticity = 0.25f;
    Frames(120);
    EXPECT_NEAR(content->localPosition.x, 0, 1.0);
}

// A spring that has pulled the content back comes to rest exactly, so a
// screen with a scroll view can fall still (it once crept on through ever
// smaller offsets and kept every frame running).
TEST_F(EngineTest, ElasticScrollComesToRestExactlyAndStopsCountingTime) {
    // Covers a pull from either side and starts so small that the spring has almost nothing left
    // to do.
    for (float start : {-300.f, 300.f, 0.37f, -1e-3f}) {
        World::Get().Clear();
        GameObject* view = GameObject::Create("View");
        view->size = {1000, 400};
        auto* sr = view->AddComponent<ScrollRect>();
        sr->horizontal = false;
        sr->vertical = true;
        GameObject* content = GameObject::Create("Content", view);
        content->size = {800, 300};
        sr->content = content;
        sr->movementType = MovementType::Elastic;
        sr->elasticity = 0.25f;
        Frames(1);
        content->localPosition = {0, start};
        Frames(600);
        EXPECT_EQ(content->localPosition.y, 0.f) << "from " << start;
        // The first call throws away the mark left by earlier frames, so the second speaks only
        // for the single frame in between: with the content at rest, nothing may have asked for
        // the frame time.
        Time::TakeDeltaRead();
        Frames(1);
        EXPECT_FALSE(Time::TakeDeltaRead()) << "from " << start;
    }
}

TEST_F(EngineTest, RichTextColourTags) {
    auto runs = Text::Parse("Ask: \n  <color=#008000ff>2 x 3 = ?</color>\n", Color{0, 0, 0, 1}, false, true);
    // The three pieces are the text before the tag, the coloured text and the newline after it.
    // Hex 80 is 128, so green comes out near 0.502.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "2 x 3 = ?");
    EXPECT_NEAR(runs[1].color.g, 128 / 255.f, 1e-3);
    EXPECT_EQ(runs[2].text, "\n");
}

TEST_F(EngineTest, MissingSceneIsLoggedAndChangesNothing) {
    World::Get().RegisterScene("A", [] { GameObject::Create("InA"); });
    World::Get().LoadScene("A");
    World::Get().LoadScene("NoSuchScene");
    World::Get().EndFrame();
    // The failed request must not cancel the load of "A" that was already waiting when it was
    // made.
    EXPECT_EQ(World::Get().ActiveSceneName(), "A");
    EXPECT_NE(GameObject::Find("InA"), nullptr);
    EXPECT_TRUE(Log::Contains("Scene 'NoSuchScene' couldn't be loaded"));
}

TEST(StaticValMap, MapsLinearlyWithoutClamping) {
    // Maps v from the range a..b onto c..d. For 0.5 the share is 0.49 / 1.49 = 0.3289, and going
    // from 1 down to 0 gives 0.6711. An input of 3.0 lies beyond b, and the line simply continues
    // to -1.0067.
    struct Case { float v, a, b, c, d, want; };
    const Case cases[] = {
        {0.5f, 0.01f, 1.5f, 1, 0, 0.6711f},
        {1.5f, 0.01f, 1.5f, 1, 0, 0},
        {3.0f, 0.01f, 1.5f, 1, 0, -1.0067f},
    };
    for (auto& c : cases) EXPECT_NEAR(Static_Val::Map(c.v, c.a, c.b, c.c, c.d), c.want, 1e-3);
}

// The gate's questions come from these draws, and scripts tap the answers a
// seed gives: the engine's own mappings must draw what GCC's distributions
// draw (the desktop scripts were written against them) in every build.
TEST(RandomSource, DrawsWhatTheDesktopLibraryDraws) {
    const struct {
        int lo, hi;
    } ranges[] = {{1, 10}, {0, 2}, {-5, 5}, {0, 1000000007}, {-2147483647, 2147483647}};
    for (uint64_t seed : {7ull, 1ull, 20261223ull}) {
        for (const auto& r : ranges) {
            std::mt19937_64 gen(seed);
            // Range leaves out its upper end while the standard distribution includes it, hence hi
            // - 1: Range(1, 10) gives 1 to 9.
            std::uniform_int_distribution<int> want(r.lo, r.hi - 1);
            Random::Seed(seed);
            // Comparing 200 draws in a row also checks how many generator values each draw uses
            // up; one too many or too few would shift all that follow.
            for (int i = 0; i < 200; ++i) ASSERT_EQ(Random::Range(r.lo, r.hi), want(gen)) << seed << " " << r.lo;
        }
        std::mt19937_64 gen(seed);
        std::uniform_real_distribution<float> want(0.f, 1.f);
        Random::Seed(seed);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(Random::Value(), want(gen)) << seed;
    }
    // Seed 7 draws row 7, "5 + 1", the question the flow scripts answer.
    Random::Seed(7);
    EXPECT_EQ(Random::Range(1, 10), 7);
}

TEST(RandomSource, UnitStaysBelowOne) {
    EXPECT_EQ(Random::Unit(0), 0.f);
    // The largest 64-bit value rounds up to 2^64 as a float, so a plain division would give
    // exactly 1. The result has to be kept below that.
    EXPECT_LT(Random::Unit(~0ull), 1.f);
    EXPECT_EQ(Random::Unit(1ull << 63), 0.5f);
    // An empty range returns its lower end.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

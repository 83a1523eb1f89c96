// Every scene of the app finds each wire its builder owes its controllers,
// and a missing one is reported by name and switches its controller off.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Wiring.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "shell/Confirm.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
constexpr const char* kProbeScene = "WiringProbe";

// Components that have not woken (closed panels, the camera) are asked too.
int CheckSleeping(vp::GameObject* o) {
    int asked = 0;
    for (auto& c : o->components())
        if (!c->awoken()) {
            c->CheckWiring();
            ++asked;
        }
    for (auto& ch : o->children()) asked += CheckSleeping(ch.get());
    return asked;
}
}  // namespace

class WiringFlow : public FlowFixture {};

TEST_F(WiringFlow, EveryControllerOfEverySceneHasItsWires) {
    struct Visit {
        const char* label;
        bool profileDone;
        PhotoCategory category;
    };
    const Visit visits[] = {{"first start, own category", false, PhotoCategory::User},
                            {"later start, a sample category", true, PhotoCategory::Animals}};
    std::vector<std::string> scenes;
    for (const std::string& s : vp::World::Get().SceneNames())
        if (s != kProbeScene) scenes.push_back(s);
    ASSERT_EQ(scenes.size(), 6u);  // Category, GameScene, Intro, MainMenu, Nupis, Record
    int asleep = 0;
    for (const Visit& v : visits) {
        for (const std::string& scene : scenes) {
            SCOPED_TRACE(std::string(v.label) + ": " + scene);
            vp::ClearWiringFaults();
            if (v.profileDone) {
                vp::Prefs::SetString(PrefKeys::Done, "Mia");
                vp::Prefs::SetInt(PrefKeys::Age, 3);
            }
            Static_Val::DB = LibraryLoader::BuiltinLibrary();
            // The built-in photos with their clips, so the player makes spots.
            Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(Static_Val::DB->PhotoIDs);
            Static_Val::SelectedCategory = v.category;
            Static_Val::LastImage = 0;
            Load(scene);
            Frames(3);
            EXPECT_EQ(vp::World::Get().ActiveSceneName(), scene);
            for (auto& root : vp::World::Get().roots()) asleep += CheckSleeping(root.get());
            EXPECT_THAT(vp::WiringFaults(), IsEmpty());
            EXPECT_FALSE(LogHas("is not wired"));
            EXPECT_FALSE(LogHas("missing wire"));
        }
    }
    EXPECT_GT(asleep, 0);  // closed panels were asked as well
}

TEST_F(WiringFlow, AMissingWireIsNamedAndItsControllerStaysOff) {
    Confirm* confirm = nullptr;
    vp::World::Get().RegisterScene(kProbeScene, [&confirm] {
        vp::GameObject* root = vp::GameObject::Create("ConfirmRoot");
        confirm = root->AddComponent<Confirm>();
        confirm->Button_X = vp::GameObject::Create("Button_X", root);
        confirm->Button_X->localPosition = {830, 430};
        // Arrow left unwired.
    });
    Load(kProbeScene);
    Frames(2);
    ASSERT_NE(confirm, nullptr);
    EXPECT_THAT(vp::WiringFaults(), ElementsAre("WiringProbe: Confirm.Arrow"));
    EXPECT_TRUE(LogHas("Scene 'WiringProbe': Confirm.Arrow is not wired"));
    EXPECT_TRUE(LogHas("Scene 'WiringProbe' was built with 1 missing wire(s)"));
    // Switched off: its Start never ran, so the knob's place was not taken.
    EXPECT_FALSE(confirm->enabled);
    EXPECT_FLOAT_EQ(confirm->Start_X, 0);
    vp::ClearWiringFaults();
}

/*
 * Runs the app inside the test process on singletons that outlive each test, so SetUp resets or
 * replaces their state and TearDown releases it in turn. Taps and script lines go through the
 * script driver, while Step and Frames advance the engine by fixed steps without waiting for real
 * time. State that is not reset, such as the analytics list, the display and the scene registry,
 * is handled by a remembered offset or by being set up once.
 */
#include "flows/FlowFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/AppMain.h"
#include "app/SceneRegistry.h"
#include "core/Static_Val.h"
#include "platform/task/BackgroundJob.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/WavCodec.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/Wiring.h"
#include "platform/files/Paths.h"
#include "platform/devices/Devices.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "services/ServiceObjects.h"

namespace fs = std::filesystem;

void FlowFixture::SetUp() {
    static int counter = 0;
    tmp_ = (fs::temp_directory_path() / ("vp_flow_" + std::to_string(::getpid()) + "_" +
                                          std::to_string(counter++))).string();
    fs::remove_all(tmp_);
    dataDir_ = tmp_ + "/data";
    bucket_ = tmp_ + "/bucket";
    fs::create_directories(dataDir_);
    fs::create_directories(bucket_);

    vp::Log::SetEcho(std::getenv("VP_TEST_LOG") != nullptr);
    // The old world goes first, so anything its objects log or report while being destroyed is
    // wiped by the clears that follow.
    vp::World::Get().Clear();
    vp::Log::Clear();
    vp::ClearWiringFaults();
    Static_Val::Reset();
    vp::Input::Reset();
    vp::Time::Reset();
    // A fixed seed makes random choices repeat from run to run.
    vp::Random::Seed(7);
    vp::Paths::SetDataDir(dataDir_);
    vp::Paths::SetCacheDir(tmp_ + "/cache");
    vp::Prefs::Open(dataDir_ + "/prefs.db");
    vp::Settings::Clear();
    vp::Settings::Set("catalogue_bucket", "file://" + bucket_);
    vp::Network::SetOverride(vp::NetworkOverride::Reachable);
    vp::Devices::Install(true);  // the headless fakes; a test may set fake_* and install again

    auto& engine = vp::Engine::Get();
    engine.SetStepHook([](float dt) { vp::Devices::Step(dt); });
    // The engine lives as long as the process, so the first test creates the display and later
    // ones reuse it.
    if (!engine.hasDisplay()) engine.SetDisplay(std::make_unique<vp::OffscreenDisplay>(1920, 1080));
    static bool registered = false;
    if (!registered) {
        app::RegisterScenes();
        registered = true;
    }
    // Clearing the world above removed the service objects of the test before, so they are added
    // anew for each test.
    services::AddServiceObjects();
    // The client keeps events from earlier tests. With 12 already there and 3 sent by this test,
    // Events() skips 12 and returns 3.
    eventBase_ = vp::AnalyticsClient::Instance().Events().size();
    driver_ = new vp::ScriptDriver({app::DumpState, app::DumpPrefs, app::DumpEvents}, tmp_ + "/out");
}

void FlowFixture::TearDown() {
    // Decodes a last frame started (the built-in sounds' from the second
    // frame on) end before the test does, as the app stops them before exit.
    vp::BackgroundJobs::WaitIdle(5.0);
    // Whatever a test built, no controller in it lacked a wire.
    EXPECT_EQ(vp::WiringFaults(), std::vector<std::string>{});
    // Objects go before the devices and the store, so whatever they do on destruction still finds
    // both in place.
    vp::World::Get().Clear();
    vp::Devices::Shutdown();
    delete driver_;
    driver_ = nullptr;
    vp::Prefs::Close();
    vp::Network::SetOverride(vp::NetworkOverride::Real);
    std::error_code ec;
    // A failed test keeps its folder for inspection. The error code stops a failed removal from
    // throwing out of TearDown.
    if (!HasFailure()) fs::remove_all(tmp_, ec);
}

// Rounds to whole frames: 0.5 s at 1/60 s is 30. A plain cast could lose a frame when the float
// quotient falls just below a whole number, and less than half a step runs no frame.
void FlowFixture::Step(float seconds) { Frames(int(std::lround(seconds / vp::Engine::kFixedStep))); }

void FlowFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) vp::Engine::Get().Step(vp::Engine::kFixedStep);
}

void FlowFixture::Tap(const std::string& name) { Run("tap @" + name); }

void FlowFixture::Run(const std::string& line) {
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on with its next line.
    ASSERT_TRUE(driver_->RunLine(line)) << "script line failed: " << line;
}

void FlowFixture::Load(const std::string& scene) {
    vp::World::Get().LoadScene(scene);
    // Ending the frame here completes the scene change, so a test can look for objects as soon as
    // Load returns.
    vp::World::Get().EndFrame();
    // A screen opened as at a start: no tap of the test before it made the
    // change, so none of the next taps is held back.
    vp::Input::Reset();
}

bool FlowFixture::Active(const std::string& name) const { return vp::GameObject::Find(name) != nullptr; }

std::vector<std::string> FlowFixture::Events() const {
    auto all = vp::AnalyticsClient::Instance().Events();
    // The minimum keeps the start within the list should it ever be shorter than the remembered
    // count.
    return {all.begin() + long(std::min(eventBase_, all.size())), all.end()};
}

bool FlowFixture::LogHas(const std::string& text) const { return vp::Log::Contains(text); }

void FlowFixture::MakeJpeg(const std::string& path, int w, int h, uint32_t rgb) {
    vp::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            // Flips bits of red in every second 64-pixel column, and of blue in every second row
            // band below, giving a checked pattern. With the default 0x66AA33, red goes from 102
            // to 78 at x = 64.
            p[0] = uint8_t((rgb >> 16) & 255) ^ uint8_t(x / 64 % 2 * 40);
            p[1] = uint8_t((rgb >> 8) & 255);
            p[2] = uint8_t(rgb & 255) ^ uint8_t(y / 64 % 2 * 40);
            p[3] = 255;
        }
    auto bytes = vp::EncodeJpeg(img, 75);
    // An ofstream does not create folders, so without this the write would fail silently in a
    // fresh data dir.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

void FlowFixture::MakeWav(const std::string& path, float seconds) {
    int rate = 22050;
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(float(i) * 2 * 3.14159f * 440.f / rate);
    vp::AudioClip clip("tone", rate, 1, std::move(s));
    auto bytes = vp::EncodeWav16(clip);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

void FlowFixture::MakePhotoFiles(const std::string& id, int w, int h) {
    MakeJpeg(dataDir_ + "/Photos/" + id + ".jpg", w, h);
    // The thumbnail has a fixed size and a colour of its own, whatever size is asked for the
    // picture, so the two are easy to tell apart on screen.
    MakeJpeg(dataDir_ + "/Photos/" + id + "_thumb.jpg", 440, 248, 0x3366AA);
}

#include "app/AppMain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/LibraryLoader.h"
#include "core/Static_Val.h"
#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/RealtimeDatabase.h"
#include "platform/engine/Time.h"
#include "platform/devices/Devices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/Window.h"
#include "platform/host/Host.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/ScenePreparer.h"
#include "platform/engine/World.h"
#include "platform/files/DataDirLock.h"
#include "platform/files/Paths.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/net/Transfer.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/script/ScriptDriver.h"
#include "platform/settings/Settings.h"
#include "platform/task/BackgroundJob.h"
#include "platform/zip/ZipInstaller.h"
#include "services/StringExtensions.h"
#include "services/ServiceObjects.h"
#include "services/SoundController.h"
#include "shell/Scenes.h"
#include "app/Kiosk.h"
#include "app/SceneRegistry.h"

namespace app {
namespace fs = std::filesystem;

// How long the exit waits for an upload in flight to get its answer.
constexpr double kSenderStopSeconds = 3.0;
// A probe stops within about a second of being asked; a library store takes
// a moment.
constexpr double kJobsStopSeconds = 5.0;

const char* Usage() {
    return "usage: voicedphotos [options]\n"
           "  --headless             no window; draw offscreen, fixed 60 fps steps\n"
           "  --script FILE          run an automation script (in the window unless --headless), exit 0 or 1\n"
           "  --out DIR              where a script's shots and dumps go (default: .)\n"
           "  --data-dir DIR         app data and the preference database\n"
           "  --cache-dir DIR        cache directory\n"
           "  --settings FILE        settings (addresses, links) as a JSON object\n"
           "  --set KEY=VALUE        override one setting\n"
           "  --network online|offline   fake network reachability\n"
           "  --screen WxH           screen size in pixels: headless (default 1920x1080), or the window's\n"
           "  --mic sine:HZ|silence|none       fake microphone (headless default sine:440)\n"
           "  --camera pattern[:back|:front]|none   fake cameras (headless default pattern)\n"
           "  --pick FILE|fail|cancel|none     what the gallery picker answers (headless default cancel; none: no chooser)\n"
           "  --frame-log FILE       write a line per presented frame: monotonic ms, work ms, present ms, scene\n"
           "  --export-album FILE    write the own photos to a family album, then exit\n"
           "  --import-album FILE    add the photos of a family album, then exit\n"
           "  --share-page PHOTOID FILE   write a photo as a self-contained web page, then exit\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto need = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--script") {
            if (!need(o.script)) return false;
        } else if (a == "--out") {
            if (!need(o.outDir)) return false;
        } else if (a == "--data-dir") {
            if (!need(o.dataDir)) return false;
        } else if (a == "--cache-dir") {
            if (!need(o.cacheDir)) return false;
        } else if (a == "--settings") {
            if (!need(o.settingsFile)) return false;
        } else if (a == "--network") {
            if (!need(o.network)) return false;
            if (o.network != "online" && o.network != "offline" && o.network != "real") {
                error = "--network takes online or offline";
                return false;
            }
        } else if (a == "--screen") {
            if (!need(v)) return false;
            if (std::sscanf(v.c_str(), "%dx%d", &o.screenW, &o.screenH) != 2 || o.screenW < 16 ||
                o.screenH < 16 || o.screenW > 8192 || o.screenH > 8192) {
                error = "--screen takes WxH, e.g. 1280x720";
                return false;
            }
            o.screenGiven = true;
        } else if (a == "--set") {
            if (!need(v)) return false;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set takes KEY=VALUE";
                return false;
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--frame-log") {
            if (!need(o.frameLog)) return false;
        } else if (a == "--export-album") {
            if (!need(o.family.exportAlbum)) return false;
        } else if (a == "--import-album") {
            if (!need(o.family.importAlbum)) return false;
        } else if (a == "--share-page") {
            if (!need(o.family.sharePhoto) || !need(o.family.sharePage)) return false;
        } else if (a == "--mic" || a == "--camera" || a == "--pick") {
            if (!need(v)) return false;
            if (!vp::Devices::ValidFake(a.substr(2), v, &error)) return false;
            o.sets.emplace_back("fake_" + a.substr(2), v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

namespace {
// The preference and analytics databases open on their own threads while
// start-up goes on (each mostly waits for its file syncs).
std::thread g_prefsOpening, g_analyticsOpening;
}  // namespace

bool InitServices(const Options& o, const std::string& exeDir, std::string* error) {
    const bool ok = StartServices(o, exeDir, error);
    FinishServices();
    return ok;
}

void FinishServices() {
    if (g_prefsOpening.joinable()) g_prefsOpening.join();
    if (g_analyticsOpening.joinable()) g_analyticsOpening.join();
}

bool StartServices(const Options& o, const std::string& exeDir, std::string* error) {
    // Defaults first (written next to the executable by the build, or
    // installed beside the assets), then the settings file named on the
    // command line, then single overrides.
    const fs::path share = fs::path(exeDir) / ".." / "share" / "voicedphotos";
    if (fs::exists(exeDir + "/settings.json"))
        vp::Settings::LoadFile(exeDir + "/settings.json");
    else if (fs::exists(share / "settings.json"))
        vp::Settings::LoadFile((share / "settings.json").string());
    // An installed copy serves the catalogue and the pack it was installed
    // with, wherever its folder was put.
    std::error_code ec;
    if (!vp::Settings::Has("catalogue_bucket") && fs::exists(share / "bucket" / "Data.txt", ec))
        vp::Settings::Set("catalogue_bucket", "file://" + fs::canonical(share / "bucket", ec).string());
    if (!vp::Settings::Has("content_pack_url") && fs::exists(share / "bucket" / "Data.zip", ec))
        vp::Settings::Set("content_pack_url", "file://" + fs::canonical(share / "bucket" / "Data.zip", ec).string());
    if (!o.settingsFile.empty()) vp::Settings::LoadFile(o.settingsFile);
    for (auto& [k, v] : o.sets) vp::Settings::Set(k, v);
    if (vp::Settings::Has("assets_dir")) vp::BuiltinResources::SetRoot(vp::Settings::Get("assets_dir"));
    // The first screen's pictures decode on workers while the databases open
    // and the window comes up.
    vp::ScenePreparer::Get().Warm("Intro");

    vp::Paths::SetDataDir(o.dataDir.empty() ? vp::Paths::DefaultDataDir() : o.dataDir);
    vp::Paths::SetCacheDir(o.cacheDir.empty() ? vp::Paths::DefaultCacheDir() : o.cacheDir);
    // One process per data dir, for the whole run; the clean-up below would
    // otherwise remove another process's files in flight.
    std::string lockWhy;
    switch (vp::DataDirLock::Acquire(vp::Paths::DataDir(), &lockWhy)) {
        case vp::DataDirLock::Result::InUse:
            if (error) *error = lockWhy;
            return false;
        case vp::DataDirLock::Result::Unavailable:
            vp::Log::Warning("Running without the data dir's lock (" + lockWhy + "); nothing left by earlier runs is removed");
            break;
        case vp::DataDirLock::Result::Held:
            // Downloads cut off by a crash or a kill leave their partial files.
            vp::RemoveInterruptedDownloads(vp::Paths::DataDir());
            vp::RemoveInterruptedDownloads(vp::Paths::CacheDir());
            // A content-pack install killed while it moved files: what it
            // replaced goes back, what it added goes.
            vp::ZipInstaller::Recover(vp::Paths::DataDir());
            break;
    }
    FinishServices();
    auto openPrefs = [] { vp::Prefs::Open(vp::Paths::DataDir() + "/prefs.db"); };
    if (vp::Host::MainThreadMayWait())
        g_prefsOpening = std::thread(openPrefs);
    else
        openPrefs();

    auto& analytics = vp::AnalyticsClient::Instance();
    // The authorities first: the sender may start a batch at once.
    if (vp::Settings::Has("ca_file")) {
        auto t = vp::UrlLoader::Options();
        t.ca_file = vp::Settings::Get("ca_file");
        vp::UrlLoader::SetOptions(t);
        vp::RealtimeDatabase::Instance().SetCaFile(t.ca_file);
        analytics.SetCaFile(t.ca_file);
    }
    analytics.SetEventsFile(vp::Paths::DataDir() + "/events.log");
    analytics.SetCollectorUrl(vp::Settings::Get("analytics_collector"));
    auto openAnalytics = [&analytics] { analytics.Open(vp::Paths::DataDir() + "/analytics.db"); };
    if (vp::Host::MainThreadMayWait())
        g_analyticsOpening = std::thread(openAnalytics);
    else
        openAnalytics();

    vp::RealtimeDatabase::Instance().Configure(vp::Settings::Get("database_url"), vp::Settings::Get("database_auth"));

    SeedRandom();

    if (o.network == "online") vp::Network::SetOverride(vp::NetworkOverride::Reachable);
    if (o.network == "offline") vp::Network::SetOverride(vp::NetworkOverride::NotReachable);
    return true;
}

void SeedRandom() {
    // The system's random source, so that the gate's questions differ from
    // run to run; "random_seed" fixes them for scripted runs.
    if (vp::Settings::Has("random_seed"))
        vp::Random::Seed(std::strtoull(vp::Settings::Get("random_seed").c_str(), nullptr, 10));
    else
        vp::Random::Seed((uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());
}

nlohmann::json DumpState() {
    nlohmann::json s;
    s["EditMode"] = Static_Val::EditMode;
    s["LastImage"] = Static_Val::LastImage;
    s["SelectedCategory"] = int(Static_Val::SelectedCategory);
    s["EnableRecodBackButton"] = Static_Val::EnableRecodBackButton;
    s["SelectedDefPhoto"] = Static_Val::SelectedDefPhoto ? nlohmann::json(Static_Val::SelectedDefPhoto->PhotoID)
                                                         : nlohmann::json(nullptr);
    nlohmann::json ids = nlohmann::json::array();
    for (auto& p : *Static_Val::SelectedCategoryPhotos)
        if (p) ids.push_back(p->PhotoID);
    s["SelectedCategoryPhotos"] = ids;
    s["DB"] = Static_Val::DB ? nlohmann::json::parse(Static_Val::DB->ToJson(), nullptr, false)
                             : nlohmann::json(nullptr);
    return s;
}

nlohmann::json DumpPrefs() {
    nlohmann::json p = nlohmann::json::object();
    for (auto& [k, v] : vp::Prefs::All()) {
        auto& slot = p[k];  // a lambda cannot name a binding in every compiler
        std::visit([&slot](auto&& x) { slot = x; }, v);
    }
    return p;
}

nlohmann::json DumpEvents() { return vp::AnalyticsClient::Instance().Events(); }

void RunInPage(const Options& o) {
    // A page must return to the browser between frames: the script runs a
    // piece a frame, and the window's frame loop one frame a call.
    static std::unique_ptr<vp::ScriptDriver> driver;
    static std::unique_ptr<vp::FrameLoop> loop;
    auto& engine = vp::Engine::Get();
    if (!o.script.empty()) {
        driver = std::make_unique<vp::ScriptDriver>(vp::DumpProviders{DumpState, DumpPrefs, DumpEvents}, o.outDir);
        if (!driver->Begin(o.script)) {
            vp::Host::ReportExit(1);
            return;
        }
        engine.display()->RunFrames([&engine] {
            // Fixed frames as fast as the wall clock goes (a real microphone
            // records in real time), within a frame's share of the display.
            static const double start = engine.display()->Seconds();
            static long stepped = 0;
            const long due = long((engine.display()->Seconds() - start) / double(vp::Engine::kFixedStep)) + 1;
            const int frames = int(std::clamp(due - stepped, 0L, 4L));
            stepped = std::max(stepped + frames, due - 4);
            const auto rc = driver->Advance(0.012, frames);
            engine.Render();
            engine.display()->Present();
            if (!rc) return true;
            vp::Host::ReportExit(*rc);
            return false;
        });
        return;
    }
    loop = std::make_unique<vp::FrameLoop>(engine);
    engine.display()->RunFrames([&engine] {
        loop->RunOnce();
        return !engine.quitting();
    });
}

namespace {
// What saves and imports cut short by a kill left, once the store is open;
// only the process that holds the data dir may judge what is left over.
void RemoveLeftoversUnderLock() {
    if (vp::DataDirLock::Holds(vp::Paths::DataDir())) LibraryLoader::RemoveInterruptedSaves();
}
}  // namespace

int AppMain(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "voicedphotos: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (o.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    std::error_code ec;
    std::string exeDir = fs::canonical("/proc/self/exe", ec).parent_path().string();
    RegisterScenes();
    if (std::string why; !StartServices(o, exeDir, &why)) {
        std::fprintf(stderr, "voicedphotos: %s; close it first, or give another --data-dir\n", why.c_str());
        return 1;
    }
    if (o.family.Any()) {
        FinishServices();
        RemoveLeftoversUnderLock();
        return StopBackgroundWork(RunFamilyCommand(o.family));
    }
    vp::Log::Info("Built-in resources in " + vp::BuiltinResources::Root());

    if (!o.frameLog.empty() && !vp::FrameTiming::SetLogFile(o.frameLog)) {
        FinishServices();
        std::fprintf(stderr, "voicedphotos: cannot write the frame log %s\n", o.frameLog.c_str());
        return 2;
    }
    auto& engine = vp::Engine::Get();
    if (o.headless) {
        engine.SetDisplay(std::make_unique<vp::OffscreenDisplay>(o.screenW, o.screenH));
    } else if (auto window = vp::Host::OpenWindow(o.screenGiven ? o.screenW : 1280, o.screenGiven ? o.screenH : 720,
                                                  "Voiced Photos")) {
        engine.SetDisplay(std::move(window));
    } else if (!o.script.empty()) {
        // A script still runs without a display, just unseen.
        vp::Log::Warning("No display: running the script headless");
        engine.SetDisplay(std::make_unique<vp::OffscreenDisplay>(o.screenW, o.screenH));
    } else {
        FinishServices();
        std::fprintf(stderr, "voicedphotos: no display; try --headless, or `make demo` for a scripted tour\n");
        return StopBackgroundWork(1);
    }
    // Nothing before this point reads preferences or logs events.
    FinishServices();
    StringExtensions::ApplyStoredLanguage();
    RemoveLeftoversUnderLock();
    if (app::KioskWanted()) app::InstallKiosk();
    // Seconds without input before idle animations rest (0: never).
    if (vp::Settings::Has("idle_timeout"))
        vp::IdleAnimations::SetTimeout(std::strtof(vp::Settings::Get("idle_timeout").c_str(), nullptr));
    std::string devError;
    if (!vp::Devices::Install(engine.display()->fixedStep(), &devError)) {
        std::fprintf(stderr, "voicedphotos: %s\n", devError.c_str());
        return StopBackgroundWork(2);
    }
    engine.SetStepHook([](float dt) { vp::Devices::Step(dt); });
    // The services live for the whole run; the first scene is built at once,
    // as the frame boundary before the first frame.
    services::AddServiceObjects();
    vp::World::Get().LoadScene("Intro");
    vp::World::Get().EndFrame();

    if (engine.display()->drivenByPage()) {
        RunInPage(o);
        return 0;
    }
    int rc = 0;
    if (!o.script.empty()) {
        vp::ScriptDriver driver({DumpState, DumpPrefs, DumpEvents}, o.outDir);
        rc = driver.RunFile(o.script);
        vp::Log::Info("Script finished: exit " + std::to_string(rc));
    } else {
        engine.Run();
    }
    vp::World::Get().Clear();
    // A profile write just started gets a moment to finish; none is awaited longer.
    vp::RealtimeDatabase::Instance().WaitIdle(3.0);
    vp::RealtimeDatabase::Instance().Shutdown();
    vp::Devices::Shutdown();
    // Joined before exit: a sender still running while the process tears
    // down its statics crashes it. What is not sent stays in the outbox.
    vp::AnalyticsClient::Instance().Shutdown(kSenderStopSeconds);
    return StopBackgroundWork(rc);
}

int StopBackgroundWork(int rc) {
    // Every worker ends before the exit handlers run: a thread still inside
    // the TLS library (a probe, a download) while they tear it down crashes
    // the process. A library being stored by a background job reaches the
    // store before it closes; a probe is cut short. Bounded, as above.
    vp::UrlLoader::Shutdown();
    if (!vp::BackgroundJobs::StopAll(kJobsStopSeconds)) {
        // The store stays as its last commit left it; running the exit
        // handlers beside the job would be the crash this avoids.
        vp::Log::Warning("A background job did not stop in time; leaving at once");
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    vp::Prefs::Close();
    vp::DataDirLock::Release();
    return rc;
}

}  // namespace app

#pragma once
// Start-up of the app: options and settings, platform services, scenes, and
// the frame loop (window, headless, or a script run).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FamilyCommands.h"

namespace app {

struct Options {
    bool headless = false;
    std::string script;
    std::string outDir;
    std::string dataDir, cacheDir, settingsFile;
    std::string network = "real";  // online | offline | real
    int screenW = 1920, screenH = 1080;
    bool screenGiven = false;  // --screen also sizes the window
    std::vector<std::pair<std::string, std::string>> sets;  // --set key=value and device fakes
    bool help = false;
    std::string frameLog;  // --frame-log: one line per presented frame
    FamilyCommand family;  // a one-shot command instead of the app
};

// Parses argv; false with a message in `error` on a bad option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

// Platform services and scenes, without a display (tests use this too).
// False, with the reason in `error`, before any database opens or file is
// removed, when another process holds the data dir.
bool InitServices(const Options& o, const std::string& exeDir, std::string* error = nullptr);
// The same in two halves: the databases open on threads until FinishServices,
// so that the window can come up meanwhile.
bool StartServices(const Options& o, const std::string& exeDir, std::string* error = nullptr);
void FinishServices();
// Seeds the random source from the system, or from the setting "random_seed".
void SeedRandom();
void RegisterScenes();

// The dump's "state" object: the app-state fields.
nlohmann::json DumpState();
nlohmann::json DumpPrefs();
nlohmann::json DumpEvents();

int AppMain(int argc, char** argv);
// Stops the URL loader and every background job (bounded) and closes the
// store; returns `rc`. Run before returning from main, so that no worker is
// left for the exit handlers.
int StopBackgroundWork(int rc);

}  // namespace app

/*
 * Runs a line-by-line script against the engine: QueueLine parses a line and either acts at once
 * or queues steps, each an action, a number of frames or a condition with a deadline. RunFile,
 * RunText and RunLine work the steps off in Drain, which blocks; Begin followed by repeated
 * Advance calls does it in slices and returns to the caller between them. Both ways empty steps_
 * before the next line is queued, so a check sees everything the lines before it caused. The first
 * failure is logged and ends the script.
 */
#include "platform/script/ScriptDriver.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneDraw.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/log/Utf8Cut.h"
#include "platform/net/UrlLoader.h"
#include "platform/task/BackgroundJob.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/prefs/Prefs.h"
#include "platform/script/ScriptLine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace vp {
namespace fs = std::filesystem;

ScriptDriver::ScriptDriver(DumpProviders providers, std::string outDir)
    : providers_(std::move(providers)), outDir_(std::move(outDir)) {}

// A relative name lands under outDir_ when one is set; an absolute one is used as it is. A folder
// that cannot be made raises no error here, and the write that follows reports the failure.
std::string ScriptDriver::Out(const std::string& file) const {
    fs::path p(file);
    if (p.is_relative() && !outDir_.empty()) p = fs::path(outDir_) / p;
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    return p.string();
}

// Always false, so that a command can log its reason and give up in one return statement. current_
// holds the command being run, as QueueLine last set it.
bool ScriptDriver::Fail(const std::string& why) {
    Log::Error("Script failed at '" + current_ + "': " + why);
    return false;
}

void ScriptDriver::Frames(int n) {
    auto& engine = Engine::Get();
    // Null without a display or with a fixed-step one, and then frames run as fast as they can.
    // The engine advances by the same fixed step either way.
    Display* window = engine.display() && !engine.display()->fixedStep() ? engine.display() : nullptr;
    for (int i = 0; i < n; ++i) {
        engine.Step(Engine::kFixedStep);
        // In a window the run is shown as it goes, at its own pace.
        if (window) {
            engine.Render();
            window->Present();
            window->WaitFrame();
        }
    }
}

nlohmann::json ScriptDriver::Dump() const {
    nlohmann::json j;
    j["scene"] = World::Get().ActiveSceneName();
    // Rounded to whole milliseconds: 1.2346 s becomes about 1.235.
    j["time"] = std::round(Time::time() * 1000.f) / 1000.f;
    // A provider that is not set yields an empty value, so these keys are present in every dump.
    j["state"] = providers_.state ? providers_.state() : nlohmann::json::object();
    j["prefs"] = providers_.prefs ? providers_.prefs() : nlohmann::json::object();
    j["events"] = providers_.events ? providers_.events() : nlohmann::json::array();
    nlohmann::json log = nlohmann::json::array();
    for (auto& l : Log::Lines()) log.push_back({{"level", LogLevelName(l.level)}, {"text", l.text}});
    j["log"] = std::move(log);
    j["objects"] = DumpObjects();
    return j;
}

bool ScriptDriver::Shot(const std::string& file) {
    Image img = Engine::Get().Capture();
    if (img.empty()) return Fail("no frame to save");
    auto png = EncodePng(img);
    // An empty encoding counts as a failed write, so no empty file is left behind as a screenshot.
    if (png.empty() || !WriteFileAtomic(Out(file), std::string_view(reinterpret_cast<char*>(png.data()), png.size())))
        return Fail("cannot write " + file);
    Log::Info("Screenshot saved: " + Out(file));
    return true;
}

// Turns a target into pointer coordinates: either the centre of a named object or two plain
// numbers. On failure the error is already logged and x and y are not set.
bool ScriptDriver::PointAt(const std::string& a, const std::string& b, float& x, float& y) {
    if (!a.empty() && a[0] == '@') {
        GameObject* o = GameObject::Find(a.substr(1));
        if (!o) return Fail("no active object named " + a.substr(1));
        Vec2 s = Screen::CanvasToScreen(o->WorldRect().center);
        x = s.x;
        // Pointer events count y from the opposite edge: at a screen height of 1080, a point at
        // 300 becomes 780. Plain numbers from the script are passed on unflipped.
        y = float(Screen::height()) - s.y;
        return true;
    }
    auto px = ScriptNumber(a), py = ScriptNumber(b);
    if (!px || !py) return Fail("expected @Name or X Y");
    x = *px;
    y = *py;
    return true;
}

// Returns false when the line cannot be carried out. True means only that its steps are queued; a
// wait among them can still fail later. A line without a command succeeds and queues nothing.
bool ScriptDriver::QueueLine(const std::string& raw) {
    ScriptLine parsed = SplitScriptLine(raw);
    if (parsed.command.empty()) return true;
    current_ = parsed.rest.empty() ? parsed.command : parsed.command + " " + parsed.rest;
    const std::string& cmd = parsed.command;
    const std::string& a1 = parsed.a1;
    const std::string& a2 = parsed.a2;
    const std::string& rest = parsed.rest;

    std::string why;
    if (cmd == "wait") {
        auto n = ScriptWaitFrames(a1, Engine::kFixedStep, &why);
        if (!n) return Fail(why);
        Later(*n);
    } else if (cmd == "frames") {
        auto n = ScriptFrameCount(a1, &why);
        if (!n) return Fail(why);
        Later(*n);
    } else if (cmd == "tap" || cmd == "press") {
        float x, y;
        if (!PointAt(a1, a2, x, y)) return false;
        // The press goes in now and a frame follows to handle it. For a tap the release is a later
        // step, so the two never share a frame; a press stays down for the move and release
        // commands.
        Input::Push({PointerPhase::Down, 0, x, y, true});
        Later(1);
        if (cmd == "tap") {
            // The coordinates are captured by value, because this runs after QueueLine has
            // returned.
            Then([x, y] { Input::Push({PointerPhase::Up, 0, x, y, true}); });
            Later(1);
        }
    } else if (cmd == "move") {
        float x, y;
        if (!PointAt(a1, a2, x, y)) return false;
        Input::Push({PointerPhase::Move, 0, x, y, true});
        Later(1);
    } else if (cmd == "release") {
        Vec2 m = Input::mousePosition();
        // The mouse position has y the other way up from the events, so it is flipped back to
        // release where the pointer is.
        Input::Push({PointerPhase::Up, 0, m.x, float(Screen::height()) - m.y, true});
        Later(1);
    } else if (cmd == "touch2") {
        float x, y;
        if (!PointAt(a1, a2, x, y)) return false;
        // The second finger is pointer 1, so it can be down together with the pointer 0 of tap and
        // press.
        Input::Push({PointerPhase::Down, 1, x, y, true});
        Later(1);
    } else if (cmd == "untouch2") {
        // Without a second touch the release still goes out for pointer 1, at a default position.
        Touch t = Input::touchCount() > 1 ? Input::GetTouch(1) : Touch{1, {}};
        Input::Push({PointerPhase::Up, 1, t.position.x, float(Screen::height()) - t.position.y, true});
        Later(1);
    } else if (cmd == "key") {
        if (a1 != "back") return Fail("key takes back");
        Input::PushKey(Key::Back);
        Later(1);
    } else if (cmd == "type") {
        // Takes the rest of the line and not its first word, so text with spaces is typed whole.
        InputField::TypeText(rest);
        Later(1);
    } else if (cmd == "drop") {
        // A file dropped onto the window, as the window display reports it.
        if (rest.empty()) return Fail("drop needs a file");
        PickerPlugin::FileDropped(rest);
        Later(1);
    } else if (cmd == "shot") {
        if (a1.empty()) return Fail("shot needs a file");
        // No frame is queued, so the picture shows the state the line before left.
        return Shot(a1);
    } else if (cmd == "dump") {
        if (a1.empty()) return Fail("dump needs a file");
        // Log lines and preferences may hold raw bytes: replaced, never fatal.
        std::string text = Dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!WriteFileAtomic(Out(a1), text)) return Fail("cannot write " + a1);
    } else if (cmd == "wait-scene") {
        // Work off the main thread (an install, a file check) runs on the
        // wall clock, not on the fixed frame clock: this runs frames, a
        // little apart, until the scene is there or S wall seconds passed.
        auto wall = ScriptWallSeconds(a2, nullptr);
        if (!wall) return Fail("wait-scene needs a scene and seconds from 0 to 3600");
        Step wait;
        // The name is copied into the condition, as the parsed line is gone by the time it is
        // asked.
        wait.until = [scene = a1] { return World::Get().ActiveSceneName() == scene; };
        // The time starts when the line is queued, not when the step is first looked at.
        wait.deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(*wall));
        wait.failure = [scene = a1, seconds = a2] {
            return "scene is '" + World::Get().ActiveSceneName() + "' after " + seconds + " s";
        };
        steps_.push_back(std::move(wait));
    } else if (cmd == "set-pref") {
        // Stands for what a screen would have stored (an age band, a name).
        std::string value = rest.size() > a1.size() ? rest.substr(rest.find_first_not_of(" \t", a1.size())) : "";
        // A whole number that fits is stored as one; anything else as text.
        const auto number = ScriptInt(value);
        if (number ? !Prefs::SetInt(a1, *number) : !Prefs::SetString(a1, value))
            return Fail("cannot store " + a1);
    } else if (cmd == "expect-scene") {
        // The expect commands look once and do not wait; a script that needs time puts a wait
        // before them.
        if (World::Get().ActiveSceneName() != a1)
            return Fail("scene is '" + World::Get().ActiveSceneName() + "'");
    } else if (cmd == "expect-active" || cmd == "expect-inactive") {
        std::string name = a1.size() > 1 && a1[0] == '@' ? a1.substr(1) : a1;
        // A missing object and an inactive one look the same here, so expect-inactive also passes
        // for a name that does not exist.
        bool active = GameObject::Find(name) != nullptr;
        if (active != (cmd == "expect-active")) return Fail(name + (active ? " is active" : " is not active"));
    } else if (cmd == "expect-pref") {
        auto prefs = providers_.prefs ? providers_.prefs() : nlohmann::json::object();
        std::string want = rest.size() > a1.size() ? rest.substr(rest.find_first_not_of(" \t", a1.size())) : "";
        // A preference that is absent fails even when the script expects an empty value.
        if (!prefs.contains(a1)) return Fail("no preference " + a1);
        const auto& v = prefs[a1];
        // Strings are compared without JSON quotes, other values by their JSON text, so the number
        // 5 matches "5" and a true matches "true".
        std::string got = v.is_string() ? v.get<std::string>() : v.dump();
        if (got != want) return Fail("preference " + a1 + " is '" + std::string(Utf8Prefix(got, 200)) + "'");
    } else if (cmd == "expect-text") {
        // The first text at or under the object contains the rest of the line.
        std::string name = a1.size() > 1 && a1[0] == '@' ? a1.substr(1) : a1;
        GameObject* o = GameObject::Find(name);
        if (!o) return Fail("no active object named " + name);
        auto* t = o->GetComponentInChildren<Text>();
        std::string want = rest.size() > a1.size() ? rest.substr(rest.find_first_not_of(" \t", a1.size())) : "";
        if (!t) return Fail(name + " has no text");
        // Part of the text is enough, and an empty expectation passes for whatever the text reads.
        if (t->PlainText().find(want) == std::string::npos) return Fail(name + " reads '" + t->PlainText() + "'");
    } else if (cmd == "expect-event") {
        auto ev = providers_.events ? providers_.events() : nlohmann::json::array();
        bool found = false;
        // The whole name must match, and entries that are not strings are passed over.
        for (auto& e : ev)
            if (e.is_string() && e.get<std::string>() == a1) found = true;
        if (!found) return Fail("event " + a1 + " was not sent");
    } else if (cmd == "expect-log") {
        if (!Log::Contains(rest)) return Fail("no log line contains '" + rest + "'");
    } else {
        return Fail("unknown command " + cmd);
    }
    return true;
}

bool ScriptDriver::RunLine(const std::string& line) { return QueueLine(line) && Drain(); }

// Zero or fewer frames queue no step, so such a wait costs nothing.
void ScriptDriver::Later(int frames) {
    if (frames <= 0) return;
    Step s;
    s.frames = frames;
    steps_.push_back(std::move(s));
}

void ScriptDriver::Then(std::function<void()> act) {
    Step s;
    s.act = std::move(act);
    steps_.push_back(std::move(s));
}

// Works the queue off on the calling thread, in the order action, frames, condition within a step.
// A step leaves the queue before it runs, so steps that its action adds are run too.
bool ScriptDriver::Drain() {
    while (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.act) step.act();
        Frames(step.frames);
        if (!step.until) continue;
        // Work off the main thread (an install, a file check) runs on the
        // wall clock: frames, a little apart, until it is done or time is up.
        while (!step.until() && std::chrono::steady_clock::now() < step.deadline) {
            Frames(1);
            // Gives other threads time to work. It also limits the pace: one second of waiting
            // runs at most about 500 frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so that work landing in the last frame before the deadline still
        // counts.
        if (!step.until()) {
            // Whatever was queued behind the failed wait must not run with a later line.
            steps_.clear();
            return Fail(step.failure());
        }
    }
    return true;
}

// Loads the script for Advance and drops what was left of an earlier one. When the file cannot be
// read, the earlier lines and steps stay as they were.
bool ScriptDriver::Begin(const std::string& path) {
    auto text = ReadWholeFile(path);
    if (!text) {
        Log::Error("Cannot read script: " + path);
        return false;
    }
    lines_.clear();
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
    next_ = 0;
    source_ = path;
    steps_.clear();
    return true;
}

bool ScriptDriver::MustWait() {
    // A headless frame waits for loads, background jobs, a picked picture and
    // a new scene's pictures before it ends, so scripts see them land on the same frame
    // every run. Run a piece at a time, the frame waits by handing the time
    // back to the caller instead, up to the same limit.
    World& world = World::Get();
    if (world.SceneLoadPending()) world.EndFrame();  // the scene's gate, asked again
    const bool busy = world.SceneLoadPending() || !UrlLoader::WaitIdle(0) || !BackgroundJobs::WaitIdle(0) ||
                      PickerPlugin::Busy();
    const auto now = std::chrono::steady_clock::now();
    if (!busy) {
        waitingSince_.reset();
        return false;
    }
    // The first busy call starts the clock and later ones measure from it. After five seconds one
    // frame is let through and the clock cleared, so work that stays busy for 12 seconds holds
    // back frames in stretches of five seconds and not for good.
    if (!waitingSince_) waitingSince_ = now;
    if (now - *waitingSince_ < std::chrono::seconds(5)) return true;
    waitingSince_.reset();
    return false;
}

// Gives 0 when the script is done, 1 when it failed and nothing when it wants to be called again.
// Each turn of the loop does one small thing, so the time budget is checked between lines, actions
// and frames; a single frame or action can still overrun it.
std::optional<int> ScriptDriver::Advance(double budgetSeconds, int maxFrames) {
    auto& engine = Engine::Get();
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(budgetSeconds);
    auto stopped = [&] {
        steps_.clear();
        Log::Error(source_ + ":" + std::to_string(next_) + ": script stopped");
        return 1;
    };
    while (std::chrono::steady_clock::now() - start < budget) {
        if (steps_.empty()) {
            if (next_ >= lines_.size()) return 0;
            ++next_;
            if (!QueueLine(lines_[next_ - 1])) return stopped();
            continue;
        }
        Step& step = steps_.front();
        if (step.act) {
            // The step stays at the front while its frames run down, so its action is taken out
            // before the call, or it would run again on the next turn.
            auto act = std::move(step.act);
            step.act = nullptr;
            act();
            continue;
        }
        if (step.frames > 0) {
            // The remaining count is kept in the step: 30 frames with maxFrames at 4 run four now
            // and leave 26 for later calls.
            if (maxFrames <= 0 || MustWait()) return std::nullopt;
            engine.Step(Engine::kFixedStep);
            --maxFrames;
            --step.frames;
            continue;
        }
        // The condition comes before the deadline check, so work that is done by the time of a
        // late call still passes.
        if (!step.until || step.until()) {
            steps_.pop_front();
            continue;
        }
        if (std::chrono::steady_clock::now() >= step.deadline) {
            Fail(step.failure());
            return stopped();
        }
        // Waiting for work elsewhere: one frame, then back to the caller
        // so that the work can go on.
        if (maxFrames > 0) engine.Step(Engine::kFixedStep);
        return std::nullopt;
    }
    // The time is used up; steps_ and next_ hold the place for the next call.
    return std::nullopt;
}

// Runs each line to its end before reading the next and stops at the first failure with 1. Blank
// lines are counted too, so the logged number matches the text.
int ScriptDriver::RunText(const std::string& text, const std::string& source) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!RunLine(line)) {
            Log::Error(source + ":" + std::to_string(n) + ": script stopped");
            return 1;
        }
    }
    return 0;
}

// An unreadable file gives the same 1 as a failed script; only the log tells them apart.
int ScriptDriver::RunFile(const std::string& path) {
    auto text = ReadWholeFile(path);
    if (!text) {
        Log::Error("Cannot read script: " + path);
        return 1;
    }
    return RunText(*text, path);
}

}  // namespace vp

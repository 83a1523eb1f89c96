/*
 * Takes a picker test from a request to its answer. SetUp empties the shared state, makes a
 * temporary directory and a Receiver, and hooks Devices::Step into the engine's step. A test then
 * shows the picker, and WaitAnswer steps frames until the Receiver has queued a message, which it
 * hands back oldest first. World, Settings, PATH and the step hook belong to the whole process, so
 * TearDown has to put them back for the next test.
 */
#pragma once
// The picker tests' fixture: a receiver object named as the media picker, a
// cache dir of its own, pictures to pick, stand-in chooser programs on PATH.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/devices/Devices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/native/NativeBridge.h"
#include "platform/picker/PickerAndroid.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace fs = std::filesystem;
namespace {

// Queues the three answers a pick can end with. Returning false for another method name marks it
// as not handled, and it is then logged as having no receiver.
struct Receiver : Component, MessageReceiver {
    std::vector<std::pair<std::string, std::string>> got;
    bool OnNativeMessage(const std::string& method, const std::string& arg) override {
        if (method != "OnComplete" && method != "OnFailure" && method != "OnUnavailable") return false;
        got.emplace_back(method, arg);
        return true;
    }
};

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Settings::Clear();
        World::Get().Clear();
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the path, so leftovers are removed before use.
        tmp_ = (fs::temp_directory_path() / ("vp_picker_" + std::to_string(::getpid()))).string();
        fs::remove_all(tmp_);
        fs::create_directories(tmp_ + "/cache");
        Paths::SetCacheDir(tmp_ + "/cache");
        receiver_ = GameObject::Create(PickerAndroid::ReceiverObject)->AddComponent<Receiver>();
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The picker's answers arrive with the device step, as the start-up wires it.
        Engine::Get().SetStepHook([](float dt) { Devices::Step(dt); });
    }
    void TearDown() override {
        Engine::Get().SetStepHook(nullptr);
        // Uninstalling comes before ClearMessages, so that a message sent while the plugin shuts
        // down is not left for the next test.
        PickerPlugin::Uninstall();
        NativeBridge::ClearMessages();
        World::Get().Clear();
        Settings::Clear();
        setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(tmp_);
    }
    std::string Picture(const std::string& name, int w, int h, bool png = false) {
        Image img;
        img.width = w;
        img.height = h;
        // The cast comes first so that the product is computed in size_t: 4000 x 3000 x 4 is
        // 48,000,000 bytes.
        img.rgba.assign(size_t(w) * h * 4, 200);
        auto bytes = png ? EncodePng(img) : EncodeJpeg(img, 80);
        std::string path = tmp_ + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Shows the picker and runs frames until it answers (or 5 s of wall time).
    std::pair<std::string, std::string> ShowAndWait(int maxSize = 2048, const std::string& out = PickerAndroid::OutputFileName) {
        PickerAndroid().Show("Choose a Photo ...", out, maxSize);
        return WaitAnswer();
    }
    // Removes the answer it returns, so a test can wait again for the next one. After the time
    // limit it returns "(none)", which makes the caller's comparison fail instead of hanging the
    // run.
    std::pair<std::string, std::string> WaitAnswer() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (receiver_->got.empty() && std::chrono::steady_clock::now() < until) {
            PickerPlugin::WaitIdle(0.05);
            Engine::Get().Step(1.f / 60.f);
        }
        if (receiver_->got.empty()) return {"(none)", ""};
        auto a = receiver_->got.front();
        receiver_->got.erase(receiver_->got.begin());
        return a;
    }
    // A stand-in chooser program on PATH that records its arguments.
    void FakeTool(const std::string& name, const std::string& body) {
        std::string dir = tmp_ + "/bin";
        fs::create_directories(dir);
        // The script writes one argument per line and replaces args.txt at each run, then goes on
        // with the body.
        std::ofstream(dir + "/" + name) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << tmp_
                                        << "/args.txt\n" << body << "\n";
        chmod((dir + "/" + name).c_str(), 0755);
        // The fake's directory comes first, so it hides an installed program of the same name,
        // while the system directories still supply tools such as sleep and touch.
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }
    std::string tmp_, oldPath_;
    Receiver* receiver_ = nullptr;
};

}  // namespace
}  // namespace vp

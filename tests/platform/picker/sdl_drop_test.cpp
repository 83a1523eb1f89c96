// A file dropped onto the window reaches the picker: the SDL display on
// SDL's dummy video driver, in a child process so SDL_Quit stays there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/native/NativeBridge.h"
#include "platform/picker/PickerAndroid.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/sdl/SdlDisplay.h"

namespace vp {
namespace {

// The test body runs twice over: a child writes a JPEG, queues a hand-made drop event for it and
// polls the display once, while the parent judges only the child's exit code. The picker's answer
// arrives as a native message, and DropReceiver keeps the argument of OnComplete. DropIntoWindow
// turns the outcome into that code: 0 when the expected path was reported, 1 when it was not, 3
// when no display could be made.
struct DropReceiver : Component, MessageReceiver {
    std::string completed;
    bool OnNativeMessage(const std::string& method, const std::string& arg) override {
        if (method == "OnComplete") completed = arg;
        return true;
    }
};

int DropIntoWindow(const std::string& dir) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    auto display = SdlDisplay::Create(640, 360, "drop");
    if (!display) return 3;
    Image img;
    img.width = 40;
    img.height = 30;
    img.rgba.assign(40 * 30 * 4, 128);
    auto jpeg = EncodeJpeg(img, 80);
    std::string src = dir + "/dropped photo.jpg";
    // The temporary stream is closed at the end of this statement, so the JPEG is complete on disk
    // before the drop is queued.
    std::ofstream(src, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    Paths::SetCacheDir(dir + "/cache");
    World::Get().Clear();
    auto* r = GameObject::Create(PickerAndroid::ReceiverObject)->AddComponent<DropReceiver>();
    PickerPlugin::Install("cancel");

    SDL_Event e{};
    e.type = SDL_DROPFILE;
    // Whoever takes a drop event frees its file name with SDL_free, so the name must come from
    // SDL's allocator and not point into src.
    e.drop.file = SDL_strdup(src.c_str());
    SDL_PushEvent(&e);
    bool quit = false;
    display->PollEvents(quit);
    PickerPlugin::WaitIdle(5);
    NativeBridge::Step();
    bool ok = r->completed == dir + "/cache/picked_photo.jpg";
    PickerPlugin::Uninstall();
    World::Get().Clear();
    return ok ? 0 : 1;
}

TEST(SdlDropTest, AFileDroppedOntoTheWindowIsPicked) {
    // This style starts the test binary again and repeats the body up to EXPECT_EXIT, so the child
    // works out dir from its own process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string dir = (std::filesystem::temp_directory_path() / ("vp_drop_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    EXPECT_EXIT(std::exit(DropIntoWindow(dir)), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vp

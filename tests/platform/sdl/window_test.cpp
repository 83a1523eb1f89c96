// The window itself: it carries the app's icon and cannot be made smaller
// than its buttons and text need. SDL's dummy video driver, in a child
// process, so the test needs no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/sdl/SdlDisplay.h"

namespace vp {
namespace {

int OpenWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    auto backend = SdlDisplay::Create(1280, 720, "window");
    if (!backend) return 3;
    int w = 0, h = 0;
    backend->MinimumSize(w, h);
    if (w != SdlDisplay::kMinWidth || h != SdlDisplay::kMinHeight) return 4;
    return backend->HasIcon() ? 0 : 5;
}

TEST(SdlWindowTest, TheWindowHasAnIconAndAMinimumSize) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(OpenWindow()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vp

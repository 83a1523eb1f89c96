#include "platform/web/WebDisplay.h"

#include <emscripten.h>

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/web/WebPage.h"

namespace vp {
namespace {
std::function<bool()> g_frame;

void OnAnimationFrame() {
    if (g_frame && !g_frame()) {
        g_frame = nullptr;
        emscripten_cancel_main_loop();
    }
}
}  // namespace

WebDisplay::WebDisplay() = default;
WebDisplay::~WebDisplay() = default;

std::unique_ptr<WebDisplay> WebDisplay::Create(int width, int height, const char* title) {
    // Keys reach SDL from the canvas only; typing goes through the hidden
    // input (WebPage), so a letter is never taken twice.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    WebPage::RememberOrigin();
    std::unique_ptr<WebDisplay> b(new WebDisplay());
    // The canvas has the device's pixels (sharp on a phone), not CSS pixels.
    if (!Open(*b, width, height, title, SDL_WINDOW_ALLOW_HIGHDPI)) return nullptr;
    return b;
}

void WebDisplay::ShowTextInput(bool on) {
    if (on == textInputShown_) return;
    textInputShown_ = on;
    WebPage::ShowKeyboard(on);
}

void WebDisplay::Present() {
    SdlDisplay::Present();
    if (!presented_) {
        presented_ = true;
        // The start benchmark (make bench-web) reads this line.
        EM_ASM({ console.log("First frame at " + performance.now().toFixed(1) + " ms"); });
    }
}

void WebDisplay::OpenUrl(const std::string& url) {
    Log::Info("Open URL: " + url);
    WebPage::OpenInNewTab(url);
}

void WebDisplay::RunFrames(std::function<bool()> frame) {
    g_frame = std::move(frame);
    // 0: the browser's own rate (requestAnimationFrame); the call returns,
    // and the page's event loop runs the frames from here on.
    emscripten_set_main_loop(OnAnimationFrame, 0, 0);
}

}  // namespace vp

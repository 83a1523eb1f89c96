#include "platform/web/WebDisplay.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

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
    // The page sizes the window itself, to the canvas's device pixels.
    if (!Open(*b, width, height, title, false)) return nullptr;
    b->FitCanvas();
    return b;
}

void WebDisplay::FitCanvas() {
    // The window is made the canvas's CSS size times the device's pixel
    // ratio, so SDL draws (and its software framebuffer holds) every device
    // pixel: sharp on a phone. SDL maps mouse positions from CSS pixels to
    // the window's by the same ratio; touches come as fractions.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 || cssH <= 0)
        return;
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int w = int(std::lround(cssW * ratio)), h = int(std::lround(cssH * ratio));
    int nowW = 0, nowH = 0;
    WindowSize(nowW, nowH);
    if (w != nowW || h != nowH) SetWindowSize(w, h);
}

void WebDisplay::PollEvents(bool& quit) {
    FitCanvas();
    SdlDisplay::PollEvents(quit);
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

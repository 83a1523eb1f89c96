#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/AppEvents.h"
#include "platform/engine/Input.h"
#include "platform/files/Paths.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlWindowId.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/InputField.h"

namespace vp {

namespace {
// True when the renderer is OpenGL over a CPU rasterizer (llvmpipe, softpipe,
// swrast). Other renderers and unknown strings count as hardware.
bool SoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    std::string n = name;
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software Rasterizer") != std::string::npos || n.find("swrast") != std::string::npos;
}
// True when the machine has no GPU device node at all: any OpenGL there is
// drawn by the CPU, so making one only to throw it away (loading the
// rasterizer's large libraries) can be skipped. A renderer the user names in
// SDL_RENDER_DRIVER is always tried. A page has no device nodes but WebGL,
// which the browser draws off the page's thread.
bool NoGpuDevice() {
    if (Host::InBrowser()) return false;
    if (const char* named = SDL_getenv("SDL_RENDER_DRIVER"); named && *named) return false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidiactl", ec);
}
}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Create(int width, int height, const char* title) {
    // Probing X11 and Wayland without either prints the display libraries'
    // own errors to the console; an explicit SDL_VIDEODRIVER is still tried.
    auto unset = [](const char* var) {
        const char* v = SDL_getenv(var);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        Log::Error("No display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> b(new SdlDisplay());
    if (!Open(*b, width, height, title)) return nullptr;
    return b;
}

bool SdlDisplay::Open(SdlDisplay& self, int width, int height, const char* title, bool resizable) {
    // The icon decodes on a worker while SDL starts its video (tens of
    // milliseconds: the display server asked, input methods looked for).
    const auto policy = Host::MainThreadMayWait() ? std::launch::async : std::launch::deferred;
    std::future<std::optional<Image>> iconDecode = std::async(policy, []() -> std::optional<Image> {
        auto path = BuiltinResources::Find("ui/mascot", {".png"});
        auto icon = path ? LoadImageFile(*path) : std::nullopt;
        // X11 sends an icon's pixels to the display server as 64-bit words
        // (1.4 MB for the art's 420 pixels); title bars and task switchers
        // show it at 128 pixels at most.
        if (icon && std::max(icon->width, icon->height) > kIconSize) {
            const int side = std::max(icon->width, icon->height);
            icon = Resize(*icon, std::max(1, icon->width * kIconSize / side), std::max(1, icon->height * kIconSize / side));
        }
        return icon;
    });
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No display: ") + SDL_GetError());
        return false;
    }
    SdlDisplay* b = &self;
    // Sound starts on a thread of its own beside the window, the renderer
    // and the first frame; the first sounds wait for it.
    b->audio_ = std::make_unique<SdlAudioDevice>();
    if (Host::MainThreadMayWait())
        b->audio_->OpenInBackground(AudioMixer::kFrequency, AudioMixer::kChannels, AudioMixer::Instance());
    else
        b->audio_->Open(AudioMixer::kFrequency, AudioMixer::kChannels, AudioMixer::Instance());
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    b->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!b->window_) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(b->window_, kMinWidth, kMinHeight);
    // The app's icon for the window's title bar and the task bar.
    if (auto icon = iconDecode.get()) {
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                                icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(b->window_, s);  // SDL copies the pixels
            SDL_FreeSurface(s);
            b->hasIcon_ = true;
        }
    }
    if (!b->hasIcon_) Log::Warning("The window has no icon: ui/mascot.png cannot be read");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (NoGpuDevice()) {
        Log::Info("No GPU device here; using SDL's software renderer");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (b->sdlRenderer_ && SoftwareGl(b->sdlRenderer_)) {
        // OpenGL drawn by the CPU (no GPU driver, as under Xvfb) costs far
        // more per frame than SDL's own software renderer with our pre-scaled
        // copies; the frame loop paces that one to the display instead.
        Log::Info("OpenGL is drawn in software here; using SDL's software renderer");
        SDL_DestroyRenderer(b->sdlRenderer_);
        // The window's own framebuffer (X11 shared memory), not a texture of
        // that same software OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    } else if (!b->sdlRenderer_) {
        Log::Warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->sdlRenderer_) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    b->renderer_ = std::make_unique<SdlRenderer>(b->sdlRenderer_);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(b->sdlRenderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        Uint32 f = SDL_GetWindowPixelFormat(b->window_);
        if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888)
            b->renderer_->SetTextureFormat(SDL_PIXELFORMAT_ARGB8888);
        b->renderer_->SetSoftwareWindow(b->window_);
    }
    // Text input (and the on-screen keyboard of a touch device) is on only
    // while a text field has the focus.
    SDL_StopTextInput();
    // The desktop portal's dialog opens over our window when it knows it.
    PickerPlugin::SetParentWindow(PortalWindowId(b->window_));
    return true;
}

SdlDisplay::~SdlDisplay() {
    if (audio_) audio_->Close();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

Renderer& SdlDisplay::renderer() { return *renderer_; }

void SdlDisplay::SetFullscreen(bool on) {
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("The window cannot fill the screen: ") + SDL_GetError());
}

void SdlDisplay::PollEvents(bool& quit) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    renderer_->SetOutputSize(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // A window restored from the task bar is the desktop's
                    // return to the foreground.
                    case SDL_WINDOWEVENT_RESTORED:
                        AppEvents::NotifyForeground();
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: exposed_ = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                float x, y;
                bool in = renderer_->WindowToViewport(float(e.button.x), float(e.button.y), x, y);
                if (e.type == SDL_MOUSEBUTTONDOWN && !in) break;
                Input::Push({e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0, x, y, false});
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                float x, y;
                renderer_->WindowToViewport(float(e.motion.x), float(e.motion.y), x, y);
                Input::Push({PointerPhase::Move, 0, x, y, false});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Fingers 0 and 1 only; the first finger plays the role of the mouse.
                int id = int(e.tfinger.fingerId & 1);
                float x, y;
                renderer_->WindowToViewport(e.tfinger.x * float(w), e.tfinger.y * float(h), x, y);
                PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                  : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
                Input::Push({ph, id, x, y, true});
                break;
            }
            case SDL_DROPFILE:
                if (e.drop.file) {
                    PickerPlugin::FileDropped(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_TEXTINPUT: InputField::TypeText(e.text.text); break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE) InputField::Backspace();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) InputField::Submit();
                // SDL reports the phone's back key as AC_BACK.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
                    Input::PushKey(Key::Back);
                break;
            case SDL_APP_DIDENTERFOREGROUND: AppEvents::NotifyForeground(); break;
            default: break;
        }
    }
}

void SdlDisplay::AdvanceAudio(float seconds) {
    if (audio_) audio_->Advance(seconds);
}

void SdlDisplay::ShowTextInput(bool on) {
    if (on && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!on && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void SdlDisplay::Present() { SDL_RenderPresent(sdlRenderer_); }

bool SdlDisplay::WaitEvents(double seconds) {
    int ms = int(std::ceil(std::max(0.0, seconds) * 1000.0));
    // With no event structure the event stays queued for PollEvents.
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void SdlDisplay::Sleep(double seconds) {
    if (seconds <= 0) return;
    // Finer than SDL_Delay's whole milliseconds, so pacing keeps the rate.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double SdlDisplay::RefreshPeriod() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

bool SdlDisplay::TakeExposed() { return std::exchange(exposed_, false); }

double SdlDisplay::Seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void SdlDisplay::OpenUrl(const std::string& url) {
    Log::Info("Open URL: " + url);
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Cannot open the link: ") + SDL_GetError());
}

void SdlDisplay::SetWindowSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void SdlDisplay::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void SdlDisplay::MinimumSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowMinimumSize(window_, &w, &h);
}

}  // namespace vp

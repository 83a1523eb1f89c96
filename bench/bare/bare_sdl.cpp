// The bare SDL2 program the benchmarks measure the app against: only SDL2,
// none of the app's libraries, run as its own process. Modes:
//   first-frame         headless: a software renderer over a 1920 x 1080
//                       surface draws one frame
//   steps N             headless: N empty event polls, then one frame (the
//                       bare side of "main menu ready after N fixed steps")
//   window-first-frame  a 1280 x 720 window presents one frame
//   wait                a window that draws once and then waits for events
//   vsync               a window that draws a whole-window picture and a
//                       moving square and presents every vsync (60 Hz paced
//                       by the clock with the software renderer)
// A window mode followed by "software" uses SDL's software renderer over the
// window's framebuffer, as the app does without a GPU; else the default
// (accelerated) one.
// Each frame-mode run writes "frame\n" to the descriptor named by
// VP_MARK_FD (when set) once its frame is drawn, then stays up a moment
// (the benchmark counts its libraries and ends it), then exits.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Mark() {
    if (const char* fd = std::getenv("VP_MARK_FD")) (void)!::write(std::atoi(fd), "frame\n", 6);
}

void Draw(SDL_Renderer* r, int w, int h) {
    SDL_SetRenderDrawColor(r, 255, 200, 120, 255);
    SDL_RenderClear(r);
    SDL_Rect rect{w / 2 - 200, h / 2 - 200, 400, 400};
    SDL_SetRenderDrawColor(r, 60, 40, 90, 255);
    SDL_RenderFillRect(r, &rect);
}

int Headless(int steps) {
    SDL_Init(SDL_INIT_EVENTS);
    SDL_Event e;
    for (int i = 0; i < steps; ++i)
        while (SDL_PollEvent(&e)) {
        }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    Draw(r, 1920, 1080);
    SDL_RenderPresent(r);
    Mark();
    SDL_Delay(500);
    return 0;
}

int Window(const std::string& mode, bool software) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                       SDL_WINDOW_SHOWN);
    if (!win) return 1;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r =
        software ? nullptr : SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    Draw(r, 1280, 720);
    SDL_RenderPresent(r);
    Mark();
    if (mode == "window-first-frame") {
        SDL_Delay(500);
        return 0;
    }
    SDL_Event e;
    if (mode == "wait") {
        while (SDL_WaitEvent(&e)) {
            if (e.type == SDL_QUIT) break;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                Draw(r, 1280, 720);
                SDL_RenderPresent(r);
            }
        }
        return 0;
    }
    const Uint64 period = SDL_GetPerformanceFrequency() / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    // A whole-window picture drawn every frame, as a screen's background is.
    SDL_Texture* back = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1280, 720);
    if (back) {
        std::vector<Uint32> px(size_t(1280) * 720);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = 0xFF000000u | Uint32((i % 1280) * 255 / 1280) << 16 | Uint32(i / 1280 * 255 / 720);
        SDL_UpdateTexture(back, nullptr, px.data(), 1280 * 4);
    }
    for (int frame = 0;; ++frame) {
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        Draw(r, 1280, 720);
        if (back) SDL_RenderCopy(r, back, nullptr, nullptr);
        SDL_Rect moving{(frame * 4) % 1280, 100, 80, 80};
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        SDL_RenderFillRect(r, &moving);
        SDL_RenderPresent(r);
        if (software) {
            // No vsync here: the display's rate by the clock.
            next += period;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(Uint32((next - now) * 1000 / SDL_GetPerformanceFrequency()));
            else next = now;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "first-frame";
    if (mode == "first-frame") return Headless(0);
    if (mode == "steps") return Headless(argc > 2 ? std::atoi(argv[2]) : 300);
    if (mode == "window-first-frame" || mode == "wait" || mode == "vsync")
        return Window(mode, argc > 2 && std::string(argv[2]) == "software");
    std::fprintf(stderr, "bare_sdl: unknown mode %s\n", mode.c_str());
    return 2;
}

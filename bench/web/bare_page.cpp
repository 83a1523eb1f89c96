// The bare SDL2 page the page's start is measured against: the same
// toolchain, threads and SDL2 build as the app, none of the app. It opens the
// canvas with SDL's renderer, draws one frame from the browser's frame loop
// and logs when (make bench-web).
#include <SDL.h>
#include <emscripten.h>

namespace {
SDL_Renderer* g_renderer = nullptr;
bool g_shown = false;

void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(g_renderer, 255, 200, 120, 255);
    SDL_RenderClear(g_renderer);
    SDL_Rect rect{760, 340, 400, 400};
    SDL_SetRenderDrawColor(g_renderer, 60, 40, 90, 255);
    SDL_RenderFillRect(g_renderer, &rect);
    SDL_RenderPresent(g_renderer);
    if (!g_shown) {
        g_shown = true;
        EM_ASM({ console.log("First frame at " + performance.now().toFixed(1) + " ms"); });
    }
}
}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!w) return 1;
    g_renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!g_renderer) return 1;
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

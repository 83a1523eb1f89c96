#pragma once
// The renderer over SDL_Renderer, used by both backends: the window's
// accelerated renderer, and the software renderer over an offscreen surface
// in the headless mode. Supports textured quads with tint, rotation and flips,
// radial and linear fills (SDL_RenderGeometry), rounded rectangles, TTF text
// (Andika, falling back to DejaVu) with outlines and a glyph-run cache, and
// nested clips inside the letterboxed viewport.
// Not supported: shaders, blend modes other than alpha.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace vp {

class SdlRenderer : public Renderer {
public:
    // `outputW/H` is the whole target (window or surface) in pixels.
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;

    void SetOutputSize(int w, int h);
    // Maps a window pixel to a viewport pixel; false when outside the viewport.
    bool WindowToViewport(float wx, float wy, float& vx, float& vy) const;

    void Begin(Color clear) override;
    void End() override {}
    void DrawTexture(Texture& tex, const Rect& dst, Color tint, float rotationDeg, bool flipX,
                     bool flipY) override;
    void DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod method,
                         float amount) override;
    void FillRect(const Rect& dst, Color color, float cornerRadius) override;
    Vec2 MeasureText(const TextStyle& style, std::string_view text) override;
    void DrawText(const TextStyle& style, std::string_view text, float left, float centerY,
                  Color color) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    Image ReadPixels() override;
    // The whole target, letterbox bars included.
    Image ReadOutput();
    int width() const override { return vw_; }
    int height() const override { return vh_; }

    SDL_Renderer* sdl() const { return r_; }

private:
    struct Px {
        float x, y, w, h;
    };
    Px ToPx(const Rect& r) const;
    SDL_Texture* Gpu(Texture& t);
    // The software renderer scales and blends in one slow pass per draw;
    // a copy at the drawn size turns that into a plain blit.
    SDL_Texture* Scaled(Texture& t, int w, int h, int flip);
    SDL_Texture* Upload(const Image& img);
    std::shared_ptr<void> Owned(SDL_Texture* tex);
    // `outline` in pixels: the font that renders glyphs grown by that much.
    TTF_Font* Font(int px, bool bold, int outline = 0);
    struct TextEntry {
        SDL_Texture* tex;
        int w, h;
    };
    // `rgba` is baked into the glyphs on the software renderer, whose
    // colour- and alpha-modulated blits are slow; elsewhere runs are white
    // and tinted.
    TextEntry* TextTex(int px, bool bold, int outline, std::string_view text, uint32_t rgba);
    void ApplyClip();

    SDL_Renderer* r_;
    bool software_ = false;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);  // expires with the renderer
    int ow_ = 1920, oh_ = 1080;  // output
    int vx_ = 0, vy_ = 0, vw_ = 1920, vh_ = 1080;  // letterboxed viewport
    float scale_ = 1;
    std::vector<Rect> clips_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    using TextKey = std::tuple<int, bool, int, uint32_t, std::string>;
    std::list<TextKey> lru_;
    std::map<TextKey, std::pair<TextEntry, std::list<TextKey>::iterator>> text_;
};

}  // namespace vp

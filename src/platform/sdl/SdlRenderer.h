#pragma once
// The renderer over SDL_Renderer, used by both displays: the window's
// accelerated renderer, and the software renderer over an offscreen surface
// in the headless mode. Supports textured quads with tint, rotation and flips,
// radial and linear fills (SDL_RenderGeometry), rounded rectangles, TTF text
// (Andika, falling back to DejaVu) with outlines and a glyph-run cache, and
// nested clips inside the letterboxed viewport.
// Not supported: shaders, blend modes other than alpha.
#include <future>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/task/BackgroundJob.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;

namespace vp {

class SdlRenderer : public Renderer {
public:
    // `outputW/H` is the whole target (window or surface) in pixels.
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;

    void SetOutputSize(int w, int h);
    // The surface a software renderer draws into, when the display owns it,
    // or the window whose surface it draws into: big translucent fills are
    // then blended straight into its pixels.
    void SetSoftwareSurface(SDL_Surface* surface) { surface_ = surface; }
    void SetSoftwareWindow(SDL_Window* window) { window_ = window; }
    // Pixel format of pictures and text runs: the target's own one, so that
    // the software renderer blits without converting (default RGBA32).
    void SetTextureFormat(uint32_t format);
    // Maps a window pixel to a viewport pixel; false when outside the viewport.
    bool WindowToViewport(float wx, float wy, float& vx, float& vy) const;

    void Begin(Color clear) override;
    // Drops scaling jobs of pictures no frame asked for lately.
    void End() override;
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
    bool NeedsPrepare(const Texture& tex, const Rect* dst = nullptr) const override;
    void Prepare(Texture& tex, const Rect* dst = nullptr) override;
    bool NeedsPrepareText(const TextStyle& style, std::string_view text, Color color) const override;
    void PrepareText(const TextStyle& style, std::string_view text, Color color) override;
    bool DrewStandIns() const override { return standIns_; }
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
    SDL_Texture* SetScaled(Texture& t, Image img, int flip);
    // Starts or finishes scaling an unflipped copy on a worker (true when it
    // took the job; the copy is in place once a later call finds it done).
    bool ScaleAsync(Texture& t, int w, int h);
    // Takes the worker's copy at this size when one is done or under way
    // (waiting for it then); false when there is none.
    bool TakeScaled(Texture& t, int w, int h);
    // True when nothing of `dst` is inside the current clip.
    bool Hidden(const Rect& dst) const;
    // Pictures from this many pixels up are scaled on a worker.
    static constexpr int64_t kAsyncScalePixels = 128 * 128;
    // Keyed by the picture's id (never reused), so a freed picture's job
    // cannot be taken for a new one at the same address. Dropping a job does
    // not wait for its worker.
    struct ScaleJob {
        int w, h;
        uint64_t version;
        uint64_t askedInFrame;
        std::shared_ptr<BackgroundJob<Image>> work;
    };
    std::map<uint64_t, ScaleJob> scaling_;
    uint64_t frame_ = 0;
    static constexpr uint64_t kScaleJobFrames = 60;
    // The software path's drawn size for `dst`: false when it draws the
    // picture as it is; `w`, `h` snap to an existing copy within a pixel.
    bool ScaledSize(const Texture& t, const Rect& dst, int flip, int& w, int& h) const;
    // True when `t` is drawn at another size than in the last frame that
    // drew it, or was within the last kSettleFrames frames (an animation that
    // changes the size every few frames, e.g. a pulse); judged at its first
    // draw in a frame. NoteDrawn records it.
    static constexpr uint64_t kSettleFrames = 8;
    bool Moving(const Texture& t, int w, int h) const;
    void NoteDrawn(Texture& t, int w, int h);
    bool standIns_ = false;
    SDL_Texture* NewTexture(int w, int h);  // static, blending, in format_
    SDL_Texture* Upload(const Image& img);
    // Upload of a copy the caller gives up: converted in place.
    SDL_Texture* UploadOwned(Image& img);
    void Fill(SDL_Texture* tex, const Image& img);  // converts to format_ when needed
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
    // The glyph-run key DrawText uses for this text.
    void RunKey(const TextStyle& style, Color color, int& px, int& outline, uint32_t& rgba) const;
    void ApplyClip();
    // The current clip in output pixels.
    SDL_Rect ClipPx() const;
    // A translucent rectangle blended into the target's pixels as SDL's own
    // blend does it; false when there is no such surface.
    bool BlendFill(const Px& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // A picture at its own size blitted straight from its pixels into
    // surface_ (same format); false when that cannot be done here.
    bool BlitOwnPixels(Texture& t, const SDL_Rect& d, SDL_Color tint);
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    static constexpr float kBlendFillPixels = 256 * 256;

    SDL_Renderer* r_;
    bool software_ = false;
    uint32_t format_ = 0;  // RGBA32 unless the target has another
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

#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cmath>

#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
constexpr size_t kTextCacheSize = 600;

const char* kRegular[] = {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* kBold[] = {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return Uint8(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r) : r_(r), format_(SDL_PIXELFORMAT_RGBA32) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SetOutputSize(w, h);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, v] : text_) SDL_DestroyTexture(v.first.tex);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

void SdlRenderer::SetOutputSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    ow_ = w;
    oh_ = h;
    // The largest 16:9 area that fits, centred: the canvas is never stretched.
    if (w * 9 >= h * 16) {
        vh_ = h;
        vw_ = h * 16 / 9;
    } else {
        vw_ = w;
        vh_ = w * 9 / 16;
    }
    vx_ = (w - vw_) / 2;
    vy_ = (h - vh_) / 2;
    scale_ = float(vw_) / 1920.f;
}

bool SdlRenderer::WindowToViewport(float wx, float wy, float& x, float& y) const {
    x = wx - float(vx_);
    y = wy - float(vy_);
    return x >= 0 && y >= 0 && x < float(vw_) && y < float(vh_);
}

SdlRenderer::Px SdlRenderer::ToPx(const Rect& r) const {
    return {(r.Left() + 960.f) * scale_ + float(vx_), (540.f - r.Top()) * scale_ + float(vy_),
            r.size.x * scale_, r.size.y * scale_};
}

void SdlRenderer::End() {
    ++frame_;
    std::erase_if(scaling_, [this](const auto& entry) { return frame_ - entry.second.askedInFrame > kScaleJobFrames; });
}

void SdlRenderer::Begin(Color clear) {
    standIns_ = false;
    SDL_RenderSetClipRect(r_, nullptr);
    clips_.clear();
    // Plain fills: blending a whole screen of opaque colour is wasted work.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    if (vx_ != 0 || vy_ != 0 || vw_ != ow_ || vh_ != oh_) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
    }
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    SDL_Rect v{vx_, vy_, vw_, vh_};
    SDL_RenderFillRect(r_, &v);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // From here on nothing may reach the letterbox bars.
    ApplyClip();
}

namespace {
// The biggest rectangle around the centre found by growing it a row at a
// time, of pixels as transparent or as opaque as the centre one; empty when
// it covers less than a quarter of the picture (a few blits more would not
// pay) or the picture is small.
InnerRect FindInner(const Image& img) {
    const int w = img.width, h = img.height;
    if (int64_t(w) * h < 256 * 256) return {};
    auto alpha = [&](int x, int y) { return img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
    const int cx = w / 2, cy = h / 2;
    const uint8_t a = alpha(cx, cy);
    if (a != 0 && a != 255) return {};
    // The run of such pixels through the centre column of row y.
    auto run = [&](int y, int& l, int& r) {
        if (y < 0 || y >= h || alpha(cx, y) != a) return false;
        for (l = cx; l > 0 && alpha(l - 1, y) == a;) --l;
        for (r = cx + 1; r < w && alpha(r, y) == a;) ++r;
        return true;
    };
    int left = cx, right = cx + 1, top = cy, bottom = cy;
    run(cy, left, right);
    InnerRect best{left, cy, right - left, 1, a == 255};
    int upL = 0, upR = 0, downL = 0, downR = 0;
    bool up = run(top - 1, upL, upR), down = run(bottom + 1, downL, downR);
    while (up || down) {
        const int upW = up ? std::min(right, upR) - std::max(left, upL) : -1;
        const int downW = down ? std::min(right, downR) - std::max(left, downL) : -1;
        if (upW >= downW) {
            left = std::max(left, upL);
            right = std::min(right, upR);
            --top;
            up = run(top - 1, upL, upR);
        } else {
            left = std::max(left, downL);
            right = std::min(right, downR);
            ++bottom;
            down = run(bottom + 1, downL, downR);
        }
        if (int64_t(right - left) * (bottom - top + 1) > int64_t(best.w) * best.h)
            best = {left, top, right - left, bottom - top + 1, a == 255};
    }
    if (int64_t(best.w) * best.h * 4 < int64_t(w) * h) return {};
    return best;
}

const InnerRect& OwnInner(Texture& t) {
    if (t.ownInnerVersion != t.version()) {
        t.ownInner = FindInner(t.image());
        t.ownInnerVersion = t.version();
    }
    return t.ownInner;
}

// A picture of `d`'s size blitted to `d` in parts, blending only around
// `in`: `blit(from, to, copy)` blits the part `from` of the picture to `to`,
// without blending when `copy`. Each part is the same pixels at the same
// size, so together they draw exactly what one blit of the whole does: a
// transparent pixel blended leaves the target as it was, an opaque one
// replaces it.
template <class Blit>
void BlitAround(const InnerRect& in, const SDL_Rect& d, Blit blit) {
    auto part = [&](int x, int y, int w, int h, bool copy) {
        if (w <= 0 || h <= 0) return;
        blit(SDL_Rect{x, y, w, h}, SDL_Rect{d.x + x, d.y + y, w, h}, copy);
    };
    part(0, 0, d.w, in.y, false);
    part(0, in.y + in.h, d.w, d.h - in.y - in.h, false);
    part(0, in.y, in.x, in.h, false);
    part(in.x + in.w, in.y, d.w - in.x - in.w, in.h, false);
    if (in.opaque) part(in.x, in.y, in.w, in.h, true);
}

// Whether `in` may be drawn so under `tint`: an opaque core is copied only
// when the tint changes nothing.
bool AroundFits(const InnerRect& in, SDL_Color tint) {
    return !in.empty() && (!in.opaque || (tint.r & tint.g & tint.b & tint.a) == 255);
}

bool AllOpaque(const Image& img) {
    const uint8_t* p = img.rgba.data();
    const size_t n = size_t(img.width) * size_t(img.height);
    for (size_t i = 0; i < n; ++i)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

std::shared_ptr<void> SdlRenderer::Owned(SDL_Texture* tex) {
    // Pictures can outlive the renderer (at exit, or a display swap in tests);
    // the renderer frees its textures with it, so a late owner must not.
    std::weak_ptr<void> alive = alive_;
    return std::shared_ptr<void>(tex, [alive](void* t) {
        if (t && !alive.expired()) SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
    });
}

void SdlRenderer::SetTextureFormat(uint32_t format) { format_ = format; }

void SdlRenderer::Fill(SDL_Texture* tex, const Image& img) {
    if (format_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(tex, nullptr, img.rgba.data(), img.width * 4);
        return;
    }
    // Once here, so that every later blit takes the same-format path.
    std::vector<uint8_t> px(img.rgba.size());
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4, format_,
                      px.data(), img.width * 4);
    SDL_UpdateTexture(tex, nullptr, px.data(), img.width * 4);
}

SDL_Texture* SdlRenderer::NewTexture(int w, int h) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Texture* tex = SDL_CreateTexture(r_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        Log::Error(std::string("Cannot create texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

SDL_Texture* SdlRenderer::Upload(const Image& img) {
    SDL_Texture* tex = NewTexture(img.width, img.height);
    if (tex) Fill(tex, img);
    return tex;
}

SDL_Texture* SdlRenderer::UploadOwned(Image& img) {
    if (format_ != SDL_PIXELFORMAT_ARGB8888 || SDL_BYTEORDER != SDL_LIL_ENDIAN) return Upload(img);
    // The window's format: its bytes are B, G, R, A; swapped in place
    // instead of converted into a second copy.
    uint8_t* p = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i + 3 < n; i += 4) std::swap(p[i], p[i + 2]);
    SDL_Texture* tex = NewTexture(img.width, img.height);
    if (tex) SDL_UpdateTexture(tex, nullptr, img.rgba.data(), img.width * 4);
    return tex;
}

SDL_Texture* SdlRenderer::Gpu(Texture& t) {
    if (t.gpu && t.gpuVersion == t.version()) return static_cast<SDL_Texture*>(t.gpu.get());
    const Image& img = t.image();
    if (img.empty()) return nullptr;
    SDL_Texture* tex = static_cast<SDL_Texture*>(t.gpu.get());
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (!tex || tw != img.width || th != img.height) {
        tex = Upload(img);
        if (!tex) return nullptr;
        t.gpu = Owned(tex);
    } else {
        Fill(tex, img);
    }
    bool opaque = false;
    t.gpuOpaque = t.OpacityKnown(opaque) ? opaque : AllOpaque(img);
    t.gpuVersion = t.version();
    return tex;
}

static Image ScaleForDrawing(const Image& src, int w, int h);

bool SdlRenderer::ScaledSize(const Texture& t, const Rect& dst, int flip, int& w, int& h) const {
    Px p = ToPx(dst);
    // The size is rounded on its own, not from the rounded edges, so a
    // picture that moves keeps one size instead of flickering by a pixel.
    w = int(std::lround(p.w));
    h = int(std::lround(p.h));
    if (w <= 0 || h <= 0 || (w == t.width() && h == t.height() && flip == 0) || int64_t(w) * h > 4096 * 4096)
        return false;
    // A copy within a pixel of the size is close enough; rescaling for every
    // one-pixel step of an animation is not.
    if (t.scaled && t.scaledVersion == t.version() && t.scaledFlip == flip && std::abs(t.scaledW - w) <= 1 &&
        std::abs(t.scaledH - h) <= 1) {
        w = t.scaledW;
        h = t.scaledH;
    }
    return true;
}

bool SdlRenderer::Moving(const Texture& t, int w, int h) const {
    if (t.drawnFrame == frame_ + 1) return t.drawnMoving;
    if (t.drawnFrame == 0) return false;
    if (std::abs(t.drawnW - w) > 1 || std::abs(t.drawnH - h) > 1) return true;
    return frame_ + 1 - t.drawnSizeFrame < kSettleFrames;
}

void SdlRenderer::NoteDrawn(Texture& t, int w, int h) {
    if (t.drawnFrame == frame_ + 1) return;
    t.drawnMoving = Moving(t, w, h);
    if (t.drawnFrame == 0 || std::abs(t.drawnW - w) > 1 || std::abs(t.drawnH - h) > 1) {
        t.drawnW = w;
        t.drawnH = h;
        t.drawnSizeFrame = frame_ + 1;
    }
    t.drawnFrame = frame_ + 1;
}

bool SdlRenderer::NeedsPrepare(const Texture& t, const Rect* dst) const {
    if (t.image().empty()) return false;
    if (software_) {
        // Drawn from a copy at the drawn size, made at the first draw; while
        // it moves, from the copy it has.
        int w, h;
        if (!dst || !ScaledSize(t, *dst, 0, w, h)) return false;
        if (!(t.scaled && t.scaledVersion == t.version() && t.scaledFlip == 0)) return true;
        return !(t.scaledW == w && t.scaledH == h) && !Moving(t, w, h);
    }
    return !(t.gpu && t.gpuVersion == t.version());
}

void SdlRenderer::Prepare(Texture& t, const Rect* dst) {
    if (!NeedsPrepare(t, dst)) return;
    int w, h;
    if (!software_) {
        Gpu(t);
    } else if (ScaledSize(t, *dst, 0, w, h)) {
        // Big copies are scaled on a worker; the frame waits for them.
        if (int64_t(t.width()) * t.height() < kAsyncScalePixels || !ScaleAsync(t, w, h)) Scaled(t, w, h, 0);
    }
}

bool SdlRenderer::ScaleAsync(Texture& t, int w, int h) {
    auto it = scaling_.find(t.id());
    if (it != scaling_.end()) {
        ScaleJob& job = it->second;
        if (job.w == w && job.h == h && job.version == t.version()) {
            job.askedInFrame = frame_;
            if (!job.work->IsDone()) return true;
            SetScaled(t, job.work->Result(), 0);
            scaling_.erase(it);
            return true;
        }
        scaling_.erase(it);  // another size or newer pixels: its result is of no use
    }
    // The worker reads the lent pixels, which a later change leaves alone.
    std::shared_ptr<const Image> source = t.LendPixels();
    auto work = BackgroundJob<Image>::Start(
        [source, w, h](const std::atomic<bool>&) { return ScaleForDrawing(*source, w, h); }, FixedStepWait::DoNotWait);
    scaling_[t.id()] = ScaleJob{w, h, t.version(), frame_, std::move(work)};
    return true;
}

bool SdlRenderer::TakeScaled(Texture& t, int w, int h) {
    auto it = scaling_.find(t.id());
    if (it == scaling_.end()) return false;
    const ScaleJob& job = it->second;
    if (job.w != w || job.h != h || job.version != t.version()) return false;
    job.work->Wait();
    SetScaled(t, job.work->Result(), 0);
    scaling_.erase(it);
    return true;
}

bool SdlRenderer::Hidden(const Rect& dst) const {
    const Rect canvas{{0, 0}, {1920, 1080}};
    const Rect shown = (clips_.empty() ? canvas : clips_.back()).Intersect(dst);
    return shown.size.x <= 0 || shown.size.y <= 0;
}

void SdlRenderer::RunKey(const TextStyle& style, Color color, int& px, int& outline, uint32_t& rgba) const {
    px = std::max(4, int(std::lround(style.size * scale_)));
    outline = style.outline > 0 ? std::max(1, int(std::lround(style.outline * scale_))) : 0;
    SDL_Color c = ToSdl(color);
    // Software: colour and alpha (in 64 steps, for fades) baked into the run.
    uint8_t a = software_ ? uint8_t(std::min(255, (c.a + 2) / 4 * 4)) : 255;
    rgba = software_ ? (uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | a) : 0xFFFFFFFFu;
}

bool SdlRenderer::NeedsPrepareText(const TextStyle& style, std::string_view text, Color color) const {
    if (text.empty() || ToSdl(color).a == 0) return false;
    int px, outline;
    uint32_t rgba;
    RunKey(style, color, px, outline, rgba);
    return text_.find(TextKey{px, style.bold, outline, rgba, std::string(text)}) == text_.end();
}

void SdlRenderer::PrepareText(const TextStyle& style, std::string_view text, Color color) {
    if (!NeedsPrepareText(style, text, color)) return;
    int px, outline;
    uint32_t rgba;
    RunKey(style, color, px, outline, rgba);
    TextTex(px, style.bold, outline, text, rgba);
}

// Below half size our box filter keeps the detail; above it SDL's linear
// stretch looks the same and is several times faster.
static Image ScaleForDrawing(const Image& src, int w, int h) {
    if (w * 2 <= src.width || h * 2 <= src.height) return Resize(src, w, h);
    Image out;
    out.width = w;
    out.height = h;
    SizePixels(out.rgba, size_t(w) * size_t(h) * 4);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(src.rgba.data()), src.width,
                                                           src.height, 32, src.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return ok ? out : Resize(src, w, h);
}

static void Mirror(Image& img, int flip) {
    size_t stride = size_t(img.width) * 4;
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < img.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(&img.rgba[size_t(y) * stride]);
            std::reverse(row, row + img.width);
        }
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < img.height / 2; ++y)
            std::swap_ranges(img.rgba.begin() + std::ptrdiff_t(size_t(y) * stride),
                             img.rgba.begin() + std::ptrdiff_t(size_t(y + 1) * stride),
                             img.rgba.begin() + std::ptrdiff_t(size_t(img.height - 1 - y) * stride));
}

SDL_Texture* SdlRenderer::Scaled(Texture& t, int w, int h, int flip) {
    if (t.scaled && t.scaledVersion == t.version() && t.scaledW == w && t.scaledH == h && t.scaledFlip == flip)
        return static_cast<SDL_Texture*>(t.scaled.get());
    if (flip == 0 && TakeScaled(t, w, h)) return static_cast<SDL_Texture*>(t.scaled.get());
    Image img = (w == t.width() && h == t.height()) ? t.image() : ScaleForDrawing(t.image(), w, h);
    // Software flipping while stretching is slow; a mirrored copy is not.
    if (flip) Mirror(img, flip);
    return SetScaled(t, std::move(img), flip);
}

SDL_Texture* SdlRenderer::SetScaled(Texture& t, Image img, int flip) {
    const int w = img.width, h = img.height;
    bool opaque = false;
    const bool allOpaque = (t.OpacityKnown(opaque) && opaque) || AllOpaque(img);
    // Found before the upload converts the pixels in place.
    const InnerRect inner = allOpaque ? InnerRect{} : FindInner(img);
    SDL_Texture* tex = UploadOwned(img);
    if (!tex) return nullptr;
    t.gpuOpaque = allOpaque;
    t.scaledInner = inner;
    t.scaled = Owned(tex);
    t.scaledW = w;
    t.scaledH = h;
    t.scaledFlip = flip;
    t.scaledVersion = t.version();
    return tex;
}

void SdlRenderer::DrawTexture(Texture& t, const Rect& dst, Color tint, float rot, bool fx, bool fy) {
    if (t.image().empty()) return;
    SDL_Color c = ToSdl(tint);
    Px p = ToPx(dst);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    SDL_Texture* tex = nullptr;
    if (software_ && rot == 0 && Hidden(dst)) {
        // Nothing shows (a neighbour behind a mask), but it may come into
        // view: a big picture's copy at this size is started on a worker.
        int w, h;
        if (flip == 0 && int64_t(t.width()) * t.height() >= kAsyncScalePixels && NeedsPrepare(t, &dst) &&
            ScaledSize(t, dst, 0, w, h))
            ScaleAsync(t, w, h);
        return;
    }
    if (software_ && rot == 0) {
        SDL_Rect d{int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.w)), int(std::lround(p.h))};
        if (d.w <= 0 || d.h <= 0) return;
        if (ScaledSize(t, dst, flip, d.w, d.h)) {
            // A size per frame is a copy per frame: an animation is stretched
            // from the copy there is (the one a screen left, on a return),
            // and the still picture gets its own copy once it holds still. A
            // second size in one frame is stretched from the first one's copy
            // rather than taking its place (the two would swap every frame).
            const bool again = t.drawnFrame == frame_ + 1 && (std::abs(t.drawnW - d.w) > 1 || std::abs(t.drawnH - d.h) > 1);
            if (t.scaled && t.scaledVersion == t.version() && t.scaledFlip == flip &&
                !(t.scaledW == d.w && t.scaledH == d.h) && (again || Moving(t, d.w, d.h))) {
                tex = static_cast<SDL_Texture*>(t.scaled.get());
                if (!again) standIns_ = true;
            } else {
                tex = Scaled(t, d.w, d.h, flip);
            }
            NoteDrawn(t, d.w, d.h);
        }
        // A picture drawn at its own size into a surface of its format is
        // blitted from its own pixels: no copy of it for the renderer.
        if (!tex && flip == 0 && BlitOwnPixels(t, d, c)) return;
        // A picture drawn scaled never needs its full-size copy here.
        if (!tex && flip == 0) tex = Gpu(t);
        if (!tex) goto general;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        const bool blend = !(t.gpuOpaque && c.a == 255);
        SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        // Blitted at the copy's own size: a big inner rectangle of it is
        // skipped or copied, and only the rest blended.
        if (blend) {
            const InnerRect* inner = nullptr;
            if (tex == t.scaled.get() && t.scaledW == d.w && t.scaledH == d.h)
                inner = &t.scaledInner;
            else if (tex == t.gpu.get() && t.width() == d.w && t.height() == d.h)
                inner = &OwnInner(t);
            if (inner && AroundFits(*inner, c)) {
                BlitAround(*inner, d, [&](const SDL_Rect& from, const SDL_Rect& to, bool copy) {
                    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(r_, tex, &from, &to);
                    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                });
                return;
            }
        }
        SDL_RenderCopy(r_, tex, nullptr, &d);
        return;
    }
general:
    tex = Gpu(t);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, t.gpuOpaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect d{p.x, p.y, p.w, p.h};
    if (rot == 0 && flip == 0)
        SDL_RenderCopyF(r_, tex, nullptr, &d);
    else
        SDL_RenderCopyExF(r_, tex, nullptr, &d, -rot, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::DrawTextureFill(Texture& t, const Rect& dst, Color tint, FillMethod m, float amount) {
    SDL_Texture* tex = Gpu(t);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    amount = Clamp01(amount);
    Px p = ToPx(dst);
    SDL_Color c = ToSdl(tint);
    if (m == FillMethod::Horizontal || m == FillMethod::Vertical) {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        int tw = t.width(), th = t.height();
        SDL_Rect src;
        SDL_FRect d;
        if (m == FillMethod::Horizontal) {
            src = {0, 0, int(std::lround(float(tw) * amount)), th};
            d = {p.x, p.y, p.w * amount, p.h};
        } else {
            int h = int(std::lround(float(th) * amount));
            src = {0, th - h, tw, h};
            d = {p.x, p.y + p.h * (1 - amount), p.w, p.h * amount};
        }
        SDL_RenderCopyF(r_, tex, &src, &d);
        return;
    }
    // Radial: a fan from the centre, clockwise from 12 o'clock, each rim point
    // on the rectangle's edge so the picture is not distorted.
    std::vector<SDL_Vertex> v;
    float cx = p.x + p.w / 2, cy = p.y + p.h / 2;
    auto rim = [&](float ang) {
        float dx = std::sin(ang), dy = -std::cos(ang);
        float k = std::min(std::abs(dx) > 1e-6f ? 0.5f / std::abs(dx) : 1e9f,
                           std::abs(dy) > 1e-6f ? 0.5f / std::abs(dy) : 1e9f);
        float u = 0.5f + dx * k, w = 0.5f + dy * k;
        return SDL_Vertex{{p.x + u * p.w, p.y + w * p.h}, c, {u, w}};
    };
    int steps = std::max(2, int(std::ceil(amount * 72)));
    float end = amount * 2 * float(M_PI);
    SDL_Vertex centre{{cx, cy}, c, {0.5f, 0.5f}};
    for (int i = 0; i < steps; ++i) {
        float a0 = end * float(i) / float(steps), a1 = end * float(i + 1) / float(steps);
        v.push_back(centre);
        v.push_back(rim(a0));
        v.push_back(rim(a1));
    }
    SDL_RenderGeometry(r_, tex, v.data(), int(v.size()), nullptr, 0);
}

void SdlRenderer::FillRect(const Rect& dst, Color color, float radius) {
    Px p = ToPx(dst);
    SDL_Color c = ToSdl(color);
    float rad = std::min(radius * scale_, std::min(p.w, p.h) / 2);
    if (rad < 0.5f) {
        // SDL blends a fill into a surface of this format pixel by pixel
        // through its format (8 ms for a whole-frame dimmer under a panel);
        // ours does four pixels at a time (two without SSE2), with the same
        // result, in the offscreen surface and in a window's.
        if (software_ && c.a > 0 && c.a < 255 && p.w * p.h >= kBlendFillPixels && BlendFill(p, c.r, c.g, c.b, c.a))
            return;
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_FRect d{p.x, p.y, p.w, p.h};
        // Opaque: a plain fill, not a blend of every pixel.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(r_, &d);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        return;
    }
    if (software_) {
        // Spans: one rectangle for the straight middle and one per row of the
        // rounded ends; the software renderer fills those far faster than
        // triangles, and they never overlap, so a translucent colour stays even.
        int x0 = int(std::lround(p.x)), x1 = int(std::lround(p.x + p.w));
        int y0 = int(std::lround(p.y)), y1 = int(std::lround(p.y + p.h));
        int r = std::min(int(std::lround(rad)), std::min(x1 - x0, y1 - y0) / 2);
        if (x1 <= x0 || y1 <= y0) return;
        std::vector<SDL_Rect> spans;
        spans.reserve(size_t(2 * r + 1));
        for (int row = 0; row < r; ++row) {
            float dy = float(r) - float(row) - 0.5f;
            int dx = int(std::lround(std::sqrt(std::max(0.f, float(r * r) - dy * dy))));
            int left = x0 + r - dx, width = (x1 - x0) - 2 * (r - dx);
            if (width <= 0) continue;
            spans.push_back({left, y0 + row, width, 1});
            spans.push_back({left, y1 - 1 - row, width, 1});
        }
        if (y1 - y0 - 2 * r > 0) spans.push_back({x0, y0 + r, x1 - x0, y1 - y0 - 2 * r});
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(r_, spans.data(), int(spans.size()));
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        return;
    }
    std::vector<SDL_FPoint> rim;
    const int seg = 8;
    float cxs[4] = {p.x + p.w - rad, p.x + rad, p.x + rad, p.x + p.w - rad};
    float cys[4] = {p.y + rad, p.y + rad, p.y + p.h - rad, p.y + p.h - rad};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= seg; ++i) {
            float a = float(M_PI) / 2 * (float(k) + float(i) / seg);
            rim.push_back({cxs[k] + std::cos(a) * rad, cys[k] - std::sin(a) * rad});
        }
    }
    std::vector<SDL_Vertex> v;
    SDL_Vertex centre{{p.x + p.w / 2, p.y + p.h / 2}, c, {0, 0}};
    for (size_t i = 0; i < rim.size(); ++i) {
        v.push_back(centre);
        v.push_back({rim[i], c, {0, 0}});
        v.push_back({rim[(i + 1) % rim.size()], c, {0, 0}});
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), nullptr, 0);
}

TTF_Font* SdlRenderer::Font(int px, bool bold, int outline) {
    auto key = std::make_tuple(px, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    for (const char* path : bold ? kBold : kRegular) {
        f = TTF_OpenFont(path, px);
        if (f) break;
    }
    if (!f) Log::Error(std::string("No font could be opened: ") + TTF_GetError());
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

SdlRenderer::TextEntry* SdlRenderer::TextTex(int px, bool bold, int outline, std::string_view text, uint32_t rgba) {
    TextKey key{px, bold, outline, rgba, std::string(text)};
    if (auto it = text_.find(key); it != text_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.second);
        return &it->second.first;
    }
    TTF_Font* f = Font(px, bold, outline);
    if (!f) return nullptr;
    SDL_Color ink{Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, std::string(text).c_str(), ink);
    if (!glyphs) return nullptr;
    // In the target's own format, so the blit takes SDL's same-format path.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(glyphs, format_, 0);
    SDL_FreeSurface(glyphs);
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r_, format_, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (tex) SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch);
    TextEntry e{tex, s->w, s->h};
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (text_.size() >= kTextCacheSize) {
        auto& old = lru_.back();
        auto it = text_.find(old);
        SDL_DestroyTexture(it->second.first.tex);
        text_.erase(it);
        lru_.pop_back();
    }
    lru_.push_front(key);
    auto [it, ok] = text_.emplace(key, std::make_pair(e, lru_.begin()));
    return &it->second.first;
}

Vec2 SdlRenderer::MeasureText(const TextStyle& style, std::string_view text) {
    if (text.empty()) return {0, style.size * 1.2f};
    // Measured at a fixed reference size so that layout does not depend on
    // the window size.
    int px = std::max(4, int(std::lround(style.size)));
    TTF_Font* f = Font(px, style.bold);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return {float(w) * style.size / float(px), float(h) * style.size / float(px)};
}

void SdlRenderer::DrawText(const TextStyle& style, std::string_view text, float left, float centerY,
                           Color color) {
    if (text.empty()) return;
    SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    int px, outline;
    uint32_t rgba;
    RunKey(style, color, px, outline, rgba);
    TextEntry* e = TextTex(px, style.bold, outline, text, rgba);
    if (!e) return;
    if (software_) {
        SDL_SetTextureColorMod(e->tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(e->tex, 255);
    } else {
        SDL_SetTextureColorMod(e->tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->tex, c.a);
    }
    // Width follows the reference measurement so wrapped lines line up; an
    // outlined run is the plain run grown by `outline` pixels on every side.
    Vec2 m = MeasureText({style.size, style.bold}, text);
    int plainW = e->w - 2 * outline;
    float k = (m.x * scale_) / std::max(1.f, float(plainW));
    float w = float(e->w) * k, h = float(e->h) * k;
    float x = (left + 960.f) * scale_ + float(vx_) - float(outline) * k;
    float cy = (540.f - centerY) * scale_ + float(vy_);
    if (software_ && std::abs(k - 1.f) * float(e->w) <= 2.f) {
        // Within a pixel or two of the rendered run: a plain blit, no rescale.
        SDL_Rect id{int(std::lround((left + 960.f) * scale_ + float(vx_))) - outline,
                    int(std::lround(cy - float(e->h) / 2)), e->w, e->h};
        SDL_RenderCopy(r_, e->tex, nullptr, &id);
        return;
    }
    SDL_FRect d{x, cy - h / 2, w, h};
    SDL_RenderCopyF(r_, e->tex, nullptr, &d);
}

SDL_Rect SdlRenderer::ClipPx() const {
    // Every draw is kept inside the 16:9 viewport, nested masks inside that.
    SDL_Rect c{vx_, vy_, vw_, vh_};
    if (!clips_.empty()) {
        Px p = ToPx(clips_.back());
        int x0 = std::max(vx_, int(std::floor(p.x))), y0 = std::max(vy_, int(std::floor(p.y)));
        int x1 = std::min(vx_ + vw_, int(std::ceil(p.x + p.w))), y1 = std::min(vy_ + vh_, int(std::ceil(p.y + p.h)));
        c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    return c;
}

void SdlRenderer::ApplyClip() {
    SDL_Rect c = ClipPx();
    SDL_RenderSetClipRect(r_, &c);
}

bool SdlRenderer::BlendFill(const Px& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!surface_ && !window_) return false;
    // The rectangle as SDL's software renderer rounds it, inside the clip.
    SDL_Rect d{int(p.x), int(p.y), std::max(int(p.w), 1), std::max(int(p.h), 1)};
    SDL_Rect clip = ClipPx(), in;
    if (!SDL_IntersectRect(&d, &clip, &in)) return true;
    // Draws queued before this one land first; a window's surface is the
    // one the renderer has just drawn into (made anew after a resize).
    SDL_RenderFlush(r_);
    SDL_Surface* target = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    if (!target || target->format->BytesPerPixel != 4 || in.x + in.w > target->w || in.y + in.h > target->h)
        return false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    // SDL's blend: the colour premultiplied, then dst * (255 - a) / 255 + it,
    // the same for every channel, alpha included (a format without alpha
    // keeps its unused byte at 0, as SDL's fill leaves it). Each channel in
    // a 16-bit lane; t / 255 is (t + 1 + (t >> 8)) >> 8 exactly for t up to
    // 255 * 255, and no sum leaves its byte.
    auto mul = [](unsigned x, unsigned y) { return x * y / 255u; };
    const SDL_PixelFormat* f = target->format;
    const uint32_t pre = SDL_MapRGBA(f, uint8_t(mul(r, a)), uint8_t(mul(g, a)), uint8_t(mul(b, a)), a);
    const uint32_t used = f->Rmask | f->Gmask | f->Bmask | f->Amask;
    const uint32_t keep = 255u - a;
    const uint64_t add = uint64_t(pre) << 32 | pre, mask = uint64_t(used) << 32 | used;
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull, kOnes = 0x0001000100010001ull;
    auto blend = [&](uint64_t w) {
        uint64_t even = (w & kLanes) * keep, odd = ((w >> 8) & kLanes) * keep;
        even = ((even + kOnes + ((even >> 8) & kLanes)) >> 8) & kLanes;
        odd = ((odd + kOnes + ((odd >> 8) & kLanes)) >> 8) & kLanes;
        return ((even | odd << 8) + add) & mask;
    };
#if defined(__SSE2__)
    const __m128i vKeep = _mm_set1_epi16(short(keep)), vOne = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i vAdd = _mm_set1_epi32(int(pre)), vMask = _mm_set1_epi32(int(used));
    auto lanes = [&](__m128i x) {
        x = _mm_mullo_epi16(x, vKeep);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, vOne), _mm_srli_epi16(x, 8)), 8);
    };
#endif
    for (int y = in.y; y < in.y + in.h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch) + size_t(in.x) * 4;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= in.w; x += 4, row += 16) {
            __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            __m128i lo = lanes(_mm_unpacklo_epi8(px, zero)), hi = lanes(_mm_unpackhi_epi8(px, zero));
            px = _mm_and_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), vAdd), vMask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), px);
        }
#endif
        for (; x + 2 <= in.w; x += 2, row += 8) {
            uint64_t w;
            std::memcpy(&w, row, 8);
            w = blend(w);
            std::memcpy(row, &w, 8);
        }
        if (x < in.w) {
            uint32_t px;
            std::memcpy(&px, row, 4);
            px = uint32_t(blend(px));
            std::memcpy(row, &px, 4);
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

bool SdlRenderer::BlitOwnPixels(Texture& t, const SDL_Rect& d, SDL_Color tint) {
    const Image& img = t.image();
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 || d.w != img.width || d.h != img.height)
        return false;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width,
                                                           img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!from) return false;
    // The same modulation and blend as the texture's blit would have.
    bool opaque = false;
    const bool plain = t.OpacityKnown(opaque) && opaque && tint.a == 255;
    SDL_SetSurfaceBlendMode(from, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(from, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(from, tint.a);
    // Draws queued before this one land first.
    SDL_RenderFlush(r_);
    SDL_Rect kept, clip = ClipPx(), to = d;
    SDL_GetClipRect(surface_, &kept);
    SDL_SetClipRect(surface_, &clip);
    bool ok = true;
    if (!plain && AroundFits(OwnInner(t), tint)) {
        // Blending only around a big transparent window or opaque core.
        BlitAround(OwnInner(t), d, [&](const SDL_Rect& part, const SDL_Rect& at, bool copy) {
            SDL_Rect src = part, dst = at;
            if (copy) SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            ok = SDL_BlitSurface(from, &src, surface_, &dst) == 0 && ok;
            if (copy) SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        });
    } else {
        ok = SDL_BlitSurface(from, nullptr, surface_, &to) == 0;
    }
    SDL_SetClipRect(surface_, &kept);
    SDL_FreeSurface(from);
    return ok;
}

void SdlRenderer::PushClip(const Rect& r) {
    clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r));
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

Image SdlRenderer::ReadPixels() {
    Image img;
    img.width = vw_;
    img.height = vh_;
    img.rgba.resize(size_t(vw_) * size_t(vh_) * 4);
    SDL_Rect v{vx_, vy_, vw_, vh_};
    if (SDL_RenderReadPixels(r_, &v, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), vw_ * 4) != 0) {
        Log::Error(std::string("Cannot read the frame back: ") + SDL_GetError());
        return {};
    }
    return img;
}

Image SdlRenderer::ReadOutput() {
    Image img;
    img.width = ow_;
    img.height = oh_;
    img.rgba.resize(size_t(ow_) * size_t(oh_) * 4);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), ow_ * 4) != 0) {
        Log::Error(std::string("Cannot read the output back: ") + SDL_GetError());
        return {};
    }
    return img;
}

}  // namespace vp

"""Supersampled drawing surface: shapes are masks, painted with outline, soft shading and shadow.

Coordinates are in output pixels (floats welcome); everything is drawn at SS times the size and
downsampled with LANCZOS at the end, which gives clean anti-aliased edges.
"""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .colors import rgb, darker, lighter

SS = 2
SHADOW_RGB = (46, 38, 78)


def _lut_ramp(lo, hi):
    """Point table mapping [lo, hi] linearly onto [0, 255]."""
    span = max(1, hi - lo)
    return [0 if v <= lo else 255 if v >= hi else int((v - lo) * 255 / span) for v in range(256)]


class Canvas:
    def __init__(self, w, h, bg=None, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = int(round(w * ss)), int(round(h * ss))
        fill = (0, 0, 0, 0) if bg is None else rgb(bg) + (255,)
        self.img = Image.new("RGBA", (self.W, self.H), fill)

    # ---------- masks ----------
    def blank(self):
        return Image.new("L", (self.W, self.H), 0)

    def _s(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def poly(self, pts):
        m = self.blank()
        ImageDraw.Draw(m).polygon(self._s(pts), fill=255)
        return m

    def ellipse(self, cx, cy, rx, ry=None, rot=0.0):
        ry = rx if ry is None else ry
        if rot == 0.0:
            m = self.blank()
            s = self.ss
            ImageDraw.Draw(m).ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255)
            return m
        return self.poly(ellipse_pts(cx, cy, rx, ry, rot))

    circle = ellipse

    def rrect(self, x0, y0, x1, y1, r):
        m = self.blank()
        s = self.ss
        r = max(0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        ImageDraw.Draw(m).rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=255)
        return m

    def rrect_rot(self, cx, cy, w, h, r, rot):
        return self.poly(rrect_pts(cx, cy, w, h, r, rot))

    def smooth(self, pts, closed=True, steps=12):
        return self.poly(catmull(pts, closed=closed, steps=steps))

    def stroke(self, pts, width, cap=True):
        """Polyline of the given width with round joins and caps."""
        m = self.blank()
        d = ImageDraw.Draw(m)
        sp = self._s(pts)
        w = width * self.ss
        if len(sp) > 1:
            d.line(sp, fill=255, width=max(1, int(round(w))), joint="curve")
        if cap:
            r = w / 2
            for i in ([0, len(sp) - 1] if len(sp) > 1 else [0]):
                x, y = sp[i]
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
            for x, y in sp[1:-1]:
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def curve(self, pts, width, steps=16):
        """Smooth open curve through the control points."""
        return self.stroke(catmull(pts, closed=False, steps=steps), width)

    def arc(self, cx, cy, rx, ry, a0, a1, width, n=48):
        pts = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
               for a in [a0 + (a1 - a0) * i / n for i in range(n + 1)]]
        return self.stroke(pts, width)

    def star(self, cx, cy, ro, ri, n=5, rot=-90.0, round_=0.0):
        pts = star_pts(cx, cy, ro, ri, n, rot)
        if round_ > 0:
            return self.rounded_poly(pts, round_)
        return self.poly(pts)

    def rounded_poly(self, pts, r):
        """Polygon whose corners are rounded with radius about r."""
        return self.poly(round_corners(pts, r))

    # ---------- mask algebra ----------
    @staticmethod
    def union(*ms):
        out = ms[0]
        for m in ms[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def minus(a, b):
        return ImageChops.subtract(a, b)

    def shift(self, m, dx, dy):
        return _shift(m, int(round(dx * self.ss)), int(round(dy * self.ss)))

    def grow(self, m, r):
        return grow(m, r * self.ss)

    def shrink(self, m, r):
        return shrink(m, r * self.ss)

    # ---------- painting ----------
    def _crop_box(self, m, pad):
        bb = m.getbbox()
        if bb is None:
            return None
        p = int(math.ceil(pad * self.ss)) + 4
        return (max(0, bb[0] - p), max(0, bb[1] - p), min(self.W, bb[2] + p), min(self.H, bb[3] + p))

    def _put(self, color, alpha_mask, box, opacity=1.0):
        if opacity < 1.0:
            alpha_mask = alpha_mask.point(lambda v: int(v * opacity))
        layer = Image.new("RGBA", alpha_mask.size, rgb(color) + (0,))
        layer.putalpha(alpha_mask)
        self.img.alpha_composite(layer, dest=(box[0], box[1]))

    def _put_img(self, rgba, alpha_mask, box):
        a = ImageChops.multiply(rgba.getchannel("A"), alpha_mask)
        layer = rgba.copy()
        layer.putalpha(a)
        self.img.alpha_composite(layer, dest=(box[0], box[1]))

    def shadow(self, m, dx=0, dy=8, blur=10, alpha=0.28, color=SHADOW_RGB):
        box = self._crop_box(m, abs(dx) + abs(dy) + blur * 3)
        if box is None:
            return
        c = m.crop(box)
        c = _shift(c, int(dx * self.ss), int(dy * self.ss))
        c = c.filter(ImageFilter.GaussianBlur(blur * self.ss))
        self._put(color, c, box, alpha)

    def paint(self, m, color, outline=None, ow=0.0, shade=0.0, light=0.0, shadow=None,
              grad=None, soft=0.6, shade_dir=(1, 1), shade_size=None, gloss=0.0, tex=None):
        """Paint a mask.

        outline: colour ('auto' = darker fill) drawn ow px outside the shape.
        shade: strength of a soft darker crescent on the lower-right; light: lighter rim upper-left.
        shadow: dict of drop-shadow arguments (or True).
        grad: (top colour, bottom colour) vertical gradient instead of a flat fill.
        gloss: a soft white oval highlight near the top-left.
        """
        if shadow:
            kw = {} if shadow is True else dict(shadow)
            src = self.grow(m, ow) if ow else m
            self.shadow(src, **kw)
        box = self._crop_box(m, ow + 4)
        if box is None:
            return
        c = m.crop(box)
        if soft:
            c = c.filter(ImageFilter.GaussianBlur(soft))
        col = rgb(color)
        if ow:
            oc = darker(col, 0.42) if outline in (None, "auto") else rgb(outline)
            o = grow(c, ow * self.ss)
            self._put(oc, o, box)
        if grad:
            self._put_img(vgrad(c.size, grad[0], grad[1], self._bbox_local(c)), c, box)
        else:
            self._put(col, c, box)
        bb = c.getbbox()
        if bb is None:
            return
        size = shade_size if shade_size is not None else max(bb[2] - bb[0], bb[3] - bb[1]) / self.ss * 0.12
        if shade:
            d = size * self.ss
            sx, sy = shade_dir
            moved = _shift(c, int(-d * sx), int(-d * sy)).filter(ImageFilter.GaussianBlur(d * 0.7))
            cres = ImageChops.multiply(c, ImageChops.invert(moved))
            self._put(darker(col, 0.25), cres, box, shade)
        if light:
            d = size * self.ss * 0.6
            sx, sy = shade_dir
            moved = _shift(c, int(d * sx), int(d * sy)).filter(ImageFilter.GaussianBlur(d * 0.7))
            cres = ImageChops.multiply(c, ImageChops.invert(moved))
            self._put(lighter(col, 0.55), cres, box, light)
        if gloss:
            w, h = (bb[2] - bb[0]), (bb[3] - bb[1])
            g = Image.new("L", c.size, 0)
            gx, gy = bb[0] + w * 0.30, bb[1] + h * 0.24
            ImageDraw.Draw(g).ellipse([gx - w * 0.16, gy - h * 0.09, gx + w * 0.16, gy + h * 0.09], fill=255)
            g = g.rotate(28, center=(gx, gy), resample=Image.BICUBIC)
            g = g.filter(ImageFilter.GaussianBlur(min(w, h) * 0.04))
            g = ImageChops.multiply(g, c)
            self._put((255, 255, 255), g, box, gloss)

    def crescent(self, m, color, strength=0.3, size=None, direction=(1, 1)):
        """Only the soft shading of a shape, for shapes made of several fills (a striped ball)."""
        box = self._crop_box(m, 4)
        if box is None:
            return
        c = m.crop(box).filter(ImageFilter.GaussianBlur(0.6))
        bb = c.getbbox()
        size = size if size is not None else max(bb[2] - bb[0], bb[3] - bb[1]) / self.ss * 0.12
        d = size * self.ss
        moved = _shift(c, int(-d * direction[0]), int(-d * direction[1])).filter(ImageFilter.GaussianBlur(d * 0.7))
        self._put(color, ImageChops.multiply(c, ImageChops.invert(moved)), box, strength)

    def ring(self, m, color, ow):
        """An outline around a shape, without filling it."""
        box = self._crop_box(m, ow + 4)
        if box is None:
            return
        c = m.crop(box).filter(ImageFilter.GaussianBlur(0.6))
        self._put(color, ImageChops.subtract(grow(c, ow * self.ss), c), box)

    @staticmethod
    def _bbox_local(m):
        bb = m.getbbox()
        return bb if bb else (0, 0, m.size[0], m.size[1])

    def flat(self, m, color, opacity=1.0, soft=0.6):
        box = self._crop_box(m, 2)
        if box is None:
            return
        c = m.crop(box)
        if soft:
            c = c.filter(ImageFilter.GaussianBlur(soft))
        self._put(color, c, box, opacity)

    def glow(self, m, color, blur, opacity=1.0):
        box = self._crop_box(m, blur * 3)
        if box is None:
            return
        c = m.crop(box).filter(ImageFilter.GaussianBlur(blur * self.ss))
        self._put(color, c, box, opacity)

    def paste(self, other, x, y):
        """Alpha-composite another canvas (same supersampling) at output position x, y."""
        self.img.alpha_composite(other.img, dest=(int(round(x * self.ss)), int(round(y * self.ss))))

    def paste_image(self, im, x, y):
        """Composite an RGBA image given at output resolution (upscaled to the working scale)."""
        big = im.resize((im.width * self.ss, im.height * self.ss), Image.LANCZOS)
        self.img.alpha_composite(big, dest=(int(round(x * self.ss)), int(round(y * self.ss))))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---------- geometry helpers ----------
def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=120):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def rrect_pts(cx, cy, w, h, r, rot=0.0, n=10):
    r = min(r, w / 2, h / 2)
    pts = []
    corners = [(w / 2 - r, -h / 2 + r, -90), (w / 2 - r, h / 2 - r, 0), (-w / 2 + r, h / 2 - r, 90), (-w / 2 + r, -h / 2 + r, 180)]
    for (x, y, a0) in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    return rotate_pts(pts, rot, (0, 0), (cx, cy))


def rotate_pts(pts, deg, about=(0, 0), offset=(0, 0)):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    ax, ay = about
    ox, oy = offset
    return [(ox + ax + (x - ax) * c - (y - ay) * s, oy + ay + (x - ax) * s + (y - ay) * c) for x, y in pts]


def star_pts(cx, cy, ro, ri, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def round_corners(pts, r, steps=10):
    """Replace each corner by a curve tangent to both edges, r being the corner's radius."""
    out = []
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i - 1]
        px, py = pts[i]
        bx, by = pts[(i + 1) % n]
        ux, uy = ax - px, ay - py
        vx, vy = bx - px, by - py
        lu, lv = math.hypot(ux, uy), math.hypot(vx, vy)
        if lu < 1e-9 or lv < 1e-9:
            continue
        ux, uy, vx, vy = ux / lu, uy / lu, vx / lv, vy / lv
        cos_t = max(-1.0, min(1.0, ux * vx + uy * vy))
        theta = math.acos(cos_t)
        if theta < 1e-3 or abs(theta - math.pi) < 1e-3:
            out.append((px, py))
            continue
        t = min(r / math.tan(theta / 2), lu / 2, lv / 2)
        t1 = (px + ux * t, py + uy * t)
        t2 = (px + vx * t, py + vy * t)
        for k in range(steps + 1):
            a = k / steps
            # quadratic Bezier with the corner as control point: close to a circular fillet
            x = (1 - a) ** 2 * t1[0] + 2 * (1 - a) * a * px + a * a * t2[0]
            y = (1 - a) ** 2 * t1[1] + 2 * (1 - a) * a * py + a * a * t2[1]
            out.append((x, y))
    return out


def catmull(pts, closed=True, steps=12):
    n = len(pts)
    out = []
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    if not closed:
        out.append(pts[-1])
    return out


def _shift(m, dx, dy):
    """Move a mask without wrapping around the edges."""
    out = Image.new(m.mode, m.size, 0)
    out.paste(m, (int(dx), int(dy)))
    return out


def _edge(m, r, level, slope):
    """Blur, then cut at the level a straight edge reaches at distance r, keeping about 1.5 px of ramp."""
    sigma = max(0.5, r / 1.2)
    b = m.filter(ImageFilter.GaussianBlur(sigma))
    half = max(1.0, 0.75 * slope / sigma)
    return b.point(_lut_ramp(int(round(level - half)), int(round(level + half))))


def grow(m, r):
    """Dilate a mask by about r pixels."""
    if r <= 0:
        return m
    return _edge(m, r, 29.3, 49.6)


def shrink(m, r):
    """Erode a mask by about r pixels."""
    if r <= 0:
        return m
    return _edge(m, r, 225.7, 49.6)


def vgrad(size, top, bottom, bbox=None):
    w, h = size
    y0, y1 = (bbox[1], bbox[3]) if bbox else (0, h)
    top, bottom = rgb(top), rgb(bottom)
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / max(1, (y1 - y0))))
        px[0, y] = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
    return col.resize((w, h), Image.NEAREST)

"""A pen draws in a local frame (origin, scale, rotation) on a canvas, so an object can be reused at any size."""
import math

from .canvas import ellipse_pts, rrect_pts, star_pts


class Pen:
    def __init__(self, cv, cx, cy, s=1.0, rot=0.0, flip=False):
        self.cv, self.cx, self.cy, self.s, self.rot, self.flip = cv, cx, cy, s, rot, flip
        self._c, self._s = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def sub(self, x, y, s=1.0, rot=0.0, flip=False):
        """A pen for a part placed at local (x, y)."""
        cx, cy = self.P(x, y)
        return Pen(self.cv, cx, cy, self.s * s, self.rot + (-rot if self.flip else rot), self.flip ^ flip)

    def P(self, x, y):
        if self.flip:
            x = -x
        return (self.cx + (x * self._c - y * self._s) * self.s, self.cy + (x * self._s + y * self._c) * self.s)

    def PS(self, pts):
        return [self.P(x, y) for x, y in pts]

    def L(self, v):
        return v * self.s

    # shapes (local coordinates)
    def ellipse(self, x, y, rx, ry=None, rot=0.0):
        ry = rx if ry is None else ry
        r = (-rot if self.flip else rot) + self.rot
        if abs(r % 360) < 1e-9 and not self.flip:
            cx, cy = self.P(x, y)
            return self.cv.ellipse(cx, cy, rx * self.s, ry * self.s)
        return self.cv.poly(self.PS(ellipse_pts(x, y, rx, ry, rot)))

    circle = ellipse

    def rrect(self, x0, y0, x1, y1, r, rot=0.0):
        return self.cv.poly(self.PS(rrect_pts((x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, r, rot)))

    def rbox(self, cx, cy, w, h, r, rot=0.0):
        return self.cv.poly(self.PS(rrect_pts(cx, cy, w, h, r, rot)))

    def poly(self, pts):
        return self.cv.poly(self.PS(pts))

    def smooth(self, pts, steps=12):
        from .canvas import catmull
        return self.cv.poly(self.PS(catmull(pts, True, steps)))

    def rpoly(self, pts, r):
        return self.cv.rounded_poly(self.PS(pts), r * self.s)

    def curve(self, pts, width):
        return self.cv.curve(self.PS(pts), width * self.s)

    def stroke(self, pts, width):
        return self.cv.stroke(self.PS(pts), width * self.s)

    def arc(self, x, y, rx, ry, a0, a1, width, n=40):
        pts = [(x + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                y + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        return self.cv.stroke(self.PS(pts), width * self.s)

    def star(self, x, y, ro, ri, n=5, rot=-90.0, round_=0.0):
        pts = self.PS(star_pts(x, y, ro, ri, n, rot))
        if round_:
            return self.cv.rounded_poly(pts, round_ * self.s)
        return self.cv.poly(pts)


    # painting with sizes in local units
    def paint(self, m, color, ow=3.2, shade=0.5, light=0.35, shadow=None, **kw):
        if shadow is True:
            shadow = dict(dx=0, dy=5 * self.s, blur=6 * self.s, alpha=0.22)
        if "shade_size" in kw and kw["shade_size"] is not None:
            kw["shade_size"] = kw["shade_size"] * self.s
        self.cv.paint(m, color, ow=ow * self.s if ow else 0, shade=shade, light=light, shadow=shadow, **kw)

    def flat(self, m, color, opacity=1.0):
        self.cv.flat(m, color, opacity)

    def glow(self, m, color, blur, opacity=1.0):
        self.cv.glow(m, color, blur * self.s, opacity)

    def shadow(self, m, dy=6, blur=8, alpha=0.22, dx=0):
        self.cv.shadow(m, dx=dx * self.s, dy=dy * self.s, blur=blur * self.s, alpha=alpha)

    def ground(self, x, y, rx, ry, alpha=0.16):
        cx, cy = self.P(x, y)
        self.cv.flat(self.cv.ellipse(cx, cy, rx * self.s, ry * self.s), (46, 38, 78), alpha)

    @staticmethod
    def union(*ms):
        from PIL import ImageChops
        out = ms[0]
        for m in ms[1:]:
            out = ImageChops.lighter(out, m)
        return out

    def inter(self, a, b):
        return self.cv.inter(a, b)

    def minus(self, a, b):
        return self.cv.minus(a, b)

    # common cartoon features
    def eye(self, x, y, r=10.0, look=(0.0, 0.25), white=False, ink="#3D3552"):
        if white:
            self.paint(self.ellipse(x, y, r * 1.35, r * 1.5), "#FFFFFF", ow=2.2, shade=0.15, light=0)
        self.flat(self.ellipse(x + look[0] * r * 0.4, y + look[1] * r * 0.4, r, r * 1.12), ink)
        self.flat(self.circle(x + look[0] * r * 0.4 + r * 0.35, y + look[1] * r * 0.4 - r * 0.42, r * 0.36), "#FFFFFF")

    def smile(self, x, y, w, h, width=4.0, ink="#3D3552"):
        self.flat(self.arc(x, y - h * 0.5, w, h, 25, 155, width), ink)

    def cheek(self, x, y, rx, ry=None, color="#FF8FA3", opacity=0.75):
        ry = rx * 0.62 if ry is None else ry
        self.glow(self.ellipse(x, y, rx, ry), color, rx * 0.18, opacity)

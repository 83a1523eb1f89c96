"""Writing files so that the same inputs give byte-identical outputs (no time chunks, fixed settings)."""
import os

from PIL import Image


def ensure_dir(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)


def save_png(im, path):
    ensure_dir(path)
    if im.mode != "RGBA":
        im = im.convert("RGBA")
    im.save(path, "PNG", optimize=True)


def feather_edges(im, px=8):
    """Fades alpha to zero over the outer `px` pixels, so a soft shadow that reaches the canvas edge
    ends gently instead of in a hard line."""
    import numpy as np
    im = im.convert("RGBA")
    a = np.asarray(im, dtype=np.float32).copy()
    h, w = a.shape[:2]
    ramp = lambda n: np.minimum(1.0, (np.minimum(np.arange(n), np.arange(n)[::-1]) + 0.5) / px)
    a[..., 3] *= ramp(h)[:, None] * ramp(w)[None, :]
    return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGBA")


def save_jpg(im, path, quality=90):
    ensure_dir(path)
    im.convert("RGB").save(path, "JPEG", quality=quality, optimize=True, progressive=False)


def write_text(path, text):
    ensure_dir(path)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def thumbnail(im, size):
    """Scale to cover `size`, then crop the centre."""
    w, h = size
    k = max(w / im.width, h / im.height)
    big = im.resize((max(w, round(im.width * k)), max(h, round(im.height * k))), Image.LANCZOS)
    x = (big.width - w) // 2
    y = (big.height - h) // 2
    return big.crop((x, y, x + w, y + h))

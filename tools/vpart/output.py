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

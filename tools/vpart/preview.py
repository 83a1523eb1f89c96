"""Contact sheet of generated images, for reviewing the art at a glance."""
import os

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def checker(w, h, a=(236, 240, 246), b=(222, 228, 238), step=12):
    im = Image.new("RGB", (w, h), a)
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range((y // step % 2) * step, w, step * 2):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=b)
    return im


def sheet(paths, cell=180, cols=10, label=True):
    rows = (len(paths) + cols - 1) // cols
    lab = 16 if label else 0
    out = checker(cols * cell, rows * (cell + lab))
    try:
        font = ImageFont.truetype(FONT, 11)
    except OSError:
        font = ImageFont.load_default()
    d = ImageDraw.Draw(out)
    for i, path in enumerate(paths):
        im = Image.open(path).convert("RGBA")
        im.thumbnail((cell - 8, cell - 8), Image.LANCZOS)
        x = (i % cols) * cell + (cell - im.width) // 2
        y = (i // cols) * (cell + lab) + (cell - im.height) // 2
        out.paste(im, (x, y), im)
        if label:
            name = os.path.splitext(os.path.basename(path))[0]
            d.text(((i % cols) * cell + 4, (i // cols) * (cell + lab) + cell), name[:28], fill=(60, 60, 80), font=font)
    return out

#!/usr/bin/env python3
"""Regenerates every built-in asset under assets/ (and, through tools/make_content.py, the catalogue).

Usage: python3 tools/make_assets.py [--only photos,ui,speech,audio,data,preview] [--jobs N]

Everything is drawn or synthesised here from fixed seeds, so a run on the same Debian packages gives
the same files again.
"""
import argparse
import os
import sys
import time


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import system_python  # noqa: E402

system_python.require("make_assets", "WITH_TOOLS=1")

from multiprocessing import Pool  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, HERE)

from vpart import catalogue, family_art, output, photos, recorder, shell_art, ui  # noqa: E402

CATEGORIES = ["animals", "toys", "clothes", "food", "colors", "body", "transport", "nature", "hygiene"]
THUMB = (440, 248)


# ---------------------------------------------------------------- jobs (each writes its own files)
def job_photo(photo_id):
    im = photos.render(photo_id)
    assert im.size == (photos.W, photos.H)
    output.save_jpg(im, os.path.join(ASSETS, "Photos", photo_id + ".jpg"))
    output.save_jpg(output.thumbnail(im, THUMB), os.path.join(ASSETS, "Photos", photo_id + "_thumb.jpg"))
    return photo_id


def _ui_makers():
    m = {
        "bg_intro.jpg": ui.bg_intro, "bg_menu.jpg": ui.bg_menu, "bg_hub.jpg": ui.bg_hub,
        "bg_category.jpg": ui.bg_category, "bg_game.jpg": ui.bg_game,
        "mascot.png": lambda: ui.mascot("idle"), "mascot_talk.png": lambda: ui.mascot("talk"),
        "mascot_happy.png": lambda: ui.mascot("happy"),
        "tile_own_boy.png": lambda: ui.tile_own(False), "tile_own_girl.png": lambda: ui.tile_own(True),
        "mascot_boy.png": lambda: ui.kid_character(False), "mascot_girl.png": lambda: ui.kid_character(True),
        "highlight_glow.png": ui.highlight_glow, "highlight_ring.png": ui.highlight_ring,
        "highlight_core.png": ui.highlight_core, "burst_star.png": lambda: ui.star_img(96),
        "sparkle.png": ui.sparkle, "hint_hand.png": ui.hint_hand, "guide_bubble.png": ui.guide_bubble,
        "panel.png": ui.panel, "panel_completed.png": ui.panel_completed, "star.png": lambda: ui.star_img(160),
        "confetti.png": ui.confetti, "photo_frame.png": ui.photo_frame, "thumb_frame.png": ui.thumb_frame,
        "thumb_empty.png": ui.thumb_empty, "logo_icon.png": ui.logo_icon,
    }
    from vpart import pack_art
    m.update({"bar_track.png": pack_art.bar_track, "bar_fill.png": pack_art.bar_fill,
              "pack_download.png": pack_art.pack_download, "pack_offline.png": pack_art.pack_offline,
              "pack_failed.png": pack_art.pack_failed})
    for cat in CATEGORIES:
        m["tile_%s.png" % cat] = (lambda c=cat: ui.tile(c))
        m["mascot_%s.png" % cat] = (lambda c=cat: ui.mascot_with(c))
    for name in ui.BUTTONS:
        m[name + ".png"] = (lambda n=name: ui.button(n))
    m.update(recorder.makers())
    m.update(shell_art.MAKERS)
    m.update(family_art.MAKERS)
    return m


UI_MAKERS = _ui_makers()

# Exact pixel sizes the app lays out against.
UI_SIZES = {
    "mascot": (420, 420), "tile_": (380, 440), "btn_play": (380, 380), "btn_edit": (240, 240),
    "btn_settings": (160, 160), "btn_back": (160, 160), "btn_home": (160, 160), "btn_next": (200, 200),
    "btn_prev": (200, 200), "btn_plus": (140, 140), "btn_create_new": (220, 220), "btn_ok": (260, 120),
    "btn_cancel": (260, 120), "btn_close": (120, 120), "btn_answer": (180, 180), "btn_sound": (160, 160),
    "btn_music": (160, 160), "highlight_glow": (240, 240), "highlight_ring": (240, 240),
    "highlight_core": (120, 120), "burst_star": (96, 96), "sparkle": (64, 64), "hint_hand": (220, 220),
    "guide_bubble": (520, 220), "panel": (1100, 720), "panel_completed": (1100, 720), "star": (160, 160),
    "confetti": (256, 256), "photo_frame": (1660, 960), "thumb_frame": (480, 300), "thumb_empty": (440, 260),
    "logo_icon": (320, 320), "bg_": (1920, 1080), "bar_track": (620, 84), "bar_fill": (620, 84),
    "pack_download": (380, 380), "pack_offline": (380, 380), "pack_failed": (380, 380),
}
UI_SIZES.update(recorder.SIZES)
UI_SIZES.update(shell_art.SIZES)
UI_SIZES.update(family_art.SIZES)


def expected_size(name):
    base = os.path.splitext(name)[0]
    if base in UI_SIZES:
        return UI_SIZES[base]
    for prefix in ("tile_", "mascot", "bg_", "age_stop_"):
        if base.startswith(prefix):
            return UI_SIZES[prefix]
    return None


def job_ui(name):
    r = UI_MAKERS[name]()
    im = r.result() if hasattr(r, "result") else r
    want = expected_size(name)
    if want and im.size != want:
        raise RuntimeError("%s is %dx%d, expected %dx%d" % ((name,) + im.size + want))
    path = os.path.join(ASSETS, "ui", name)
    if name.endswith(".jpg"):
        output.save_jpg(im, path)
    else:
        output.save_png(output.feather_edges(im), path)
    return name


def job_speech(item):
    from vpart import speech
    return speech.make(item, ASSETS)


def job_audio(name):
    from vpart import synth
    return synth.make(name, ASSETS)


def run_jobs(pool, fn, items, label):
    t = time.time()
    done = pool.map(fn, items, chunksize=1)
    print("%-8s %3d files in %5.1fs" % (label, len(done), time.time() - t), flush=True)


def write_catalogues():
    """The catalogue lists the sample photos too, whose clip lengths come from the content tool."""
    import subprocess
    subprocess.run([sys.executable, os.path.join(HERE, "make_content.py"), "--catalogue-also-to-assets",
                    "--force", "--out", os.path.join(ROOT, "build", "bucket")], check=True)
    print("data     Data.txt and content/bucket/Data.txt (tools/make_content.py)")


def write_preview():
    from vpart import preview
    names = sorted(n for n in UI_MAKERS if n.endswith(".png"))
    order = [n for n in names if n.startswith("mascot")] + [n for n in names if n.startswith("tile_")] + \
            [n for n in names if n.startswith("btn_")] + \
            [n for n in names if not n.startswith(("mascot", "tile_", "btn_"))]
    paths = [os.path.join(ASSETS, "ui", n) for n in order]
    paths += [os.path.join(ASSETS, "ui", n) for n in sorted(UI_MAKERS) if n.endswith(".jpg")]
    paths += [os.path.join(ASSETS, "Photos", pid + ".jpg") for pid, _ in photos.PHOTOS]
    im = preview.sheet(paths, cell=150, cols=12)
    output.save_png(im.convert("RGB").quantize(256, method=2, dither=0).convert("RGB"), os.path.join(HERE, "preview.png"))
    print("preview  tools/preview.png")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", default="photos,ui,speech,audio,data,preview",
                    help="comma-separated parts to build")
    ap.add_argument("--jobs", type=int, default=max(1, min(12, os.cpu_count() or 1)))
    args = ap.parse_args()
    parts = set(args.only.split(","))
    t = time.time()
    with Pool(args.jobs) as pool:
        if "photos" in parts:
            run_jobs(pool, job_photo, [pid for pid, _ in photos.PHOTOS], "photos")
        if "ui" in parts:
            # biggest first so the pool stays busy
            names = sorted(UI_MAKERS, key=lambda n: (not n.startswith(("bg_", "panel", "photo_frame")), n))
            run_jobs(pool, job_ui, names, "ui")
        if "speech" in parts:
            from vpart import speech
            run_jobs(pool, job_speech, speech.ITEMS, "speech")
        if "audio" in parts:
            from vpart import synth
            run_jobs(pool, job_audio, list(synth.SOUNDS), "audio")
    if "data" in parts:
        write_catalogues()
    if "preview" in parts:
        write_preview()
    print("done in %.1fs" % (time.time() - t))


if __name__ == "__main__":
    main()

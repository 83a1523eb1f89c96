#!/usr/bin/env python3
"""Builds the sample content: the catalogue "Data.txt" and the content pack "Data.zip".

Usage: python3 tools/make_content.py [--out DIR] [--jobs N] [--force] [--catalogue-also-to-assets]

The pack holds Photos/<id>.jpg, Photos/<id>_thumb.jpg and Sounds/<clip id>.wav for every sample photo,
and a CREDITS file. Everything comes from Debian packages (tuxpaint-stamps-default, festival with
festvox-us-slt-hts, sox) and the drawing kit in tools/vpart, offline and from fixed choices, so the same
packages give the same files. A stamp file next to the pack records what it was built from; a second run
with nothing changed does nothing.
"""
import argparse
import hashlib
import os
import subprocess
import sys
import time
import zipfile


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import system_python  # noqa: E402

system_python.require("make_content", "WITH_CONTENT=1")

from multiprocessing import Pool  # noqa: E402

import numpy as np  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from vpart import audio, catalogue, output, samples, voice  # noqa: E402

THUMB = (440, 248)
CLIP_RATE = 22050
PHOTO_QUALITY = 88
NEEDS = ["/usr/bin/text2wave", "/usr/bin/sox", "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts",
         samples.STAMPS]


def clip_samples(thing):
    """The thing's name in the app's voice, then its own sound where the stamps have one."""
    x = voice.word(thing.says, CLIP_RATE)
    parts = [np.zeros(int(0.04 * CLIP_RATE)), x]
    if thing.sound:
        s = voice.load_sound(os.path.join(samples.STAMPS, thing.sound + ".ogg"), CLIP_RATE)
        s = voice.trim(s, CLIP_RATE)[: int(1.8 * CLIP_RATE)]
        s = voice.fade(voice.normalise(s, target_rms_db=-20.0), CLIP_RATE, fade_out=0.12)
        parts += [np.zeros(int(0.28 * CLIP_RATE)), s]
    parts.append(np.zeros(int(0.12 * CLIP_RATE)))
    return np.concatenate(parts)


def job_clip(args):
    thing, work = args
    path = os.path.join(work, "Sounds", thing.clip_id + ".wav")
    x = clip_samples(thing)
    audio.write_wav(path, x, CLIP_RATE)
    return thing.clip_id, round(len(x) / CLIP_RATE, 2)


def job_photo(args):
    index, photo, work = args
    im, spots = samples.render(photo, index)
    output.save_jpg(im, os.path.join(work, "Photos", photo.photo_id + ".jpg"), quality=PHOTO_QUALITY)
    output.save_jpg(output.thumbnail(im, THUMB), os.path.join(work, "Photos", photo.photo_id + "_thumb.jpg"),
                    quality=PHOTO_QUALITY)
    return photo.photo_id, spots


def source_digest():
    """What the output depends on: this tool, the kit and the versions of the Debian packages used."""
    h = hashlib.sha256()
    files = [os.path.abspath(__file__)] + sorted(
        os.path.join(HERE, "vpart", f) for f in os.listdir(os.path.join(HERE, "vpart")) if f.endswith(".py"))
    for f in files:
        with open(f, "rb") as fh:
            h.update(fh.read())
    for pkg in ("tuxpaint-stamps-default", "festival", "festvox-us-slt-hts", "sox", "python3-pil", "python3-numpy"):
        r = subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True, text=True)
        h.update((pkg + "=" + r.stdout + ";").encode())
    return h.hexdigest()


def library(photos, spots, lengths):
    lib = catalogue.builtin_library()
    for p in photos:
        clips = [(t.clip_id, x, y) for t, (x, y) in zip(p.things, spots[p.photo_id])]
        rec = catalogue.photo_record(p.photo_id, clips, category=p.value, age=p.band)
        for clip, (t, _) in zip(rec["AudioInfos"], zip(p.things, clips)):
            clip["AudioLenght"] = float(lengths[t.clip_id])
        lib["PhotoIDs"].append(rec)
    return lib


def credits(photos):
    used = sorted({t.stamp for p in photos for t in p.things if t.stamp} | {"people/body_parts/eye"})
    sounds = sorted({t.sound for p in photos for t in p.things if t.sound})
    lines = [
        "Sample content of Voiced Photos: where it comes from",
        "=====================================================",
        "",
        "Made by tools/make_content.py from Debian packages, offline and reproducibly.",
        "",
        "Voice: every spoken word is synthesised by the Festival Speech Synthesis System (Debian package",
        "festival; permissive licence of the Centre for Speech Technology Research, Edinburgh) with the",
        "HTS voice cmu_us_slt_arctic_hts (festvox-us-slt-hts; BSD-3-clause and the permissive EST",
        "licences, see /usr/share/doc/festvox-us-slt-hts/copyright), then filtered and levelled with SoX",
        "(GPL-2.0-or-later / LGPL-2.1) and numpy. No recorded human voice is used.",
        "",
        "Pictures and sounds from the Tux Paint stamps (tuxpaint-stamps-default, Copyright 2002-2022",
        "Bill Kendrick and the Tux Paint contributors, GNU GPL version 2 or later; see",
        "/usr/share/doc/tuxpaint-stamps-default/copyright). Used, resized and in places recoloured:",
    ]
    lines += ["  stamps/%s.png" % s for s in used]
    lines += ["", "Their own sounds, played after the word (Ogg Vorbis, converted to WAV):"]
    lines += ["  stamps/%s.ogg" % s for s in sounds]
    lines += ["", "Everything else (the scenes, the drawn things, the child of the body photos) is drawn by the",
              "project's own kit in tools/vpart and released under the project's licence.", ""]
    return "\n".join(lines)


CREDITS_MARK = "----- sample content pack (written by tools/make_content.py) -----"


def write_credits_section(path, credit_text):
    """Replaces the pack's section at the end of assets/CREDITS (or adds it)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    head = text.split(CREDITS_MARK)[0].rstrip("\n")
    output.write_text(path, head + "\n\n" + CREDITS_MARK + "\n\n" + credit_text)


def write_zip(path, work, photos, lengths, credit_text):
    """Deterministic: fixed order, fixed time stamps, pictures stored (already compressed), sounds deflated."""
    tmp = path + ".tmp"
    names = []
    for p in photos:
        names += ["Photos/%s.jpg" % p.photo_id, "Photos/%s_thumb.jpg" % p.photo_id]
    names += ["Sounds/%s.wav" % c for c in sorted(lengths)]
    with zipfile.ZipFile(tmp, "w") as z:
        for d in ("Photos/", "Sounds/"):
            info = zipfile.ZipInfo(d, date_time=(2020, 1, 1, 0, 0, 0))
            info.external_attr = (0o40755 << 16) | 0x10
            z.writestr(info, b"")
        for name in names:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_STORED if name.endswith(".jpg") else zipfile.ZIP_DEFLATED
            with open(os.path.join(work, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=6)
        info = zipfile.ZipInfo("CREDITS", date_time=(2020, 1, 1, 0, 0, 0))
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, credit_text.encode())
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "bucket"), help="where Data.txt and Data.zip go")
    ap.add_argument("--jobs", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    ap.add_argument("--force", action="store_true", help="rebuild even when nothing changed")
    ap.add_argument("--reuse", default="", help="another bucket folder whose up-to-date pack is copied instead")
    ap.add_argument("--catalogue-also-to-assets", action="store_true",
                    help="also write the catalogue into assets/Data.txt and content/bucket/Data.txt and the "
                         "credits into assets/CREDITS")
    args = ap.parse_args()
    missing = [n for n in NEEDS if not os.path.exists(n)]
    if missing:
        sys.exit("make_content: missing %s (WITH_CONTENT=1 scripts/install-deps.sh)" % ", ".join(missing))

    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    digest = source_digest()
    stamp = os.path.join(out, "Data.zip.stamp")
    if not args.force and os.path.exists(os.path.join(out, "Data.zip")) and os.path.exists(stamp):
        with open(stamp) as f:
            if f.read().strip() == digest:
                print("content  up to date: %s" % os.path.join(out, "Data.zip"))
                return

    if args.reuse and not args.force:
        other = os.path.abspath(args.reuse)
        try:
            with open(os.path.join(other, "Data.zip.stamp")) as f:
                same = f.read().strip() == digest
        except OSError:
            same = False
        if same and os.path.exists(os.path.join(other, "Data.zip")):
            import shutil
            for name in ("Data.zip", "Data.txt", "CREDITS.content", "Data.zip.stamp"):
                shutil.copyfile(os.path.join(other, name), os.path.join(out, name))
            print("content  copied from %s" % other)
            return

    t = time.time()
    work = os.path.join(out, "content-work")
    photos = samples.plan()
    things = {}
    for p in photos:
        for th in p.things:
            prev = things.setdefault(th.clip_id, th)
            if prev != th:
                sys.exit("make_content: clip id %s names two different things" % th.clip_id)
    with Pool(args.jobs) as pool:
        lengths = dict(pool.map(job_clip, [(th, work) for th in things.values()], chunksize=2))
        print("clips    %3d files in %5.1fs" % (len(lengths), time.time() - t), flush=True)
        spots = dict(pool.map(job_photo, [(i, p, work) for i, p in enumerate(photos)], chunksize=1))
        print("photos   %3d pictures in %5.1fs" % (len(spots), time.time() - t), flush=True)

    text = catalogue.to_text(library(photos, spots, lengths))
    credit_text = credits(photos)
    write_zip(os.path.join(out, "Data.zip"), work, photos, lengths, credit_text)
    output.write_text(os.path.join(out, "Data.txt"), text)
    output.write_text(os.path.join(out, "CREDITS.content"), credit_text)
    if args.catalogue_also_to_assets:
        output.write_text(os.path.join(ROOT, "assets", "Data.txt"), text)
        output.write_text(os.path.join(ROOT, "content", "bucket", "Data.txt"), text)
        write_credits_section(os.path.join(ROOT, "assets", "CREDITS"), credit_text)
    with open(stamp, "w") as f:
        f.write(digest + "\n")
    size = os.path.getsize(os.path.join(out, "Data.zip"))
    print("content  %d photos, %d clips, Data.zip %.1f MB in %.1fs" % (len(photos), len(lengths), size / 1e6,
                                                                       time.time() - t))


if __name__ == "__main__":
    main()

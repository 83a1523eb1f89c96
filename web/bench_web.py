#!/usr/bin/env python3
"""make bench-web: the page's figures in headless Chromium.

- start: page load to the first drawn frame (the intro), each in a fresh
  browser profile, against the bare SDL2 page (bench/web/bare_page.cpp, the
  same toolchain and SDL2 build); medians of RUNS;
- the wasm's size, plain and gzip -9;
- memory (the wasm heap and the page's JavaScript heap) after the player
  walked 100 own photos (web/scripts/walk100.txt), brought in as an album
  made here of the built-in photos, each made distinct by a JPEG comment.

usage: bench_web.py BUILD_DIR [RUNS]"""
import gzip
import os
import re
import json
import shutil
import statistics
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
import test_web  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def with_comment(jpeg, text):
    """The same JPEG with a comment segment after its start marker: other
    bytes (so another photo to the app's content hash), the same picture."""
    body = text.encode()
    return jpeg[:2] + b"\xff\xfe" + (len(body) + 2).to_bytes(2, "big") + body + jpeg[2:]


def hundred_photo_album(path):
    import zipfile
    names = ["Family", "Food", "Friend", "Pets", "Toys"]
    photos = []
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for i in range(100):
            pid = f"PI1338000000001{i + 1:05d}"
            base = os.path.join(ROOT, "assets", "Photos", f"Def_Cat_{names[i % 5]}")
            for suffix in ("", "_thumb"):
                data = open(base + suffix + ".jpg", "rb").read()
                z.writestr(f"Photos/{pid}{suffix}.jpg", with_comment(data, f"bench photo {i + 1}"))
            photos.append({"PhotoID": pid, "PhotoCategory": 1, "MadebyUser": True, "PhotoAge": 0, "AudioInfos": []})
        z.writestr("manifest.json", json.dumps({"format": "voicedphotos-album", "version": 1, "app_version": "0",
                                                "photos": photos, "hashes": []}))


def first_frame(port, page_name):
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", width=1920, height=1080, deviceScaleFactor=1, mobile=False)
        page.goto(f"http://127.0.0.1:{port}/{page_name}")
        end = time.time() + 60
        while time.time() < end:
            for _, text in list(page.console):
                m = re.match(r"First frame at ([0-9.]+) ms", text)
                if m:
                    return float(m.group(1))
            time.sleep(0.05)
        return None
    finally:
        browser.close()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    box = {}
    threading.Thread(target=serve.serve, args=(build, 0, lambda s: box.setdefault("s", s), True), daemon=True).start()
    while "s" not in box:
        time.sleep(0.05)
    port = box["s"].server_address[1]

    app = [first_frame(port, "index.html") for _ in range(runs)]
    bare = [first_frame(port, "bare.html") for _ in range(runs)]
    a, b = statistics.median([x for x in app if x]), statistics.median([x for x in bare if x])
    print(f"start to first frame: page {a:.0f} ms (runs {', '.join(f'{x:.0f}' for x in app if x)}), "
          f"bare SDL2 page {b:.0f} ms ({', '.join(f'{x:.0f}' for x in bare if x)}), ratio {a / b:.2f}")

    wasm = open(os.path.join(build, "index.wasm"), "rb").read()
    print(f"wasm: {len(wasm) / 1e6:.2f} MB, gzip -9 {len(gzip.compress(wasm, 9)) / 1e6:.2f} MB; "
          f"data file {os.path.getsize(os.path.join(build, 'index.data')) / 1e6:.2f} MB")

    tmp = tempfile.mkdtemp(prefix="vp-bench-web-")
    album = os.path.join(tmp, "hundred.vpalbum")
    hundred_photo_album(album)
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", width=1920, height=1080, deviceScaleFactor=1, mobile=False)
        page.call("Page.setInterceptFileChooserDialog", enabled=True)
        args = "--script /web/scripts/walk100.txt --network online --screen 1920x1080 --set random_seed=7"
        page.goto(f"http://127.0.0.1:{port}/index.html?args=" + urllib.parse.quote(args))
        answered = []
        end = time.time() + 400
        t = None
        while time.time() < end and not t:
            test_web.answer_choosers(page, [album], answered)
            title = page.eval("document.title")
            t = title if title.startswith("exit") else None
            time.sleep(0.2)
        heap = page.eval("wasmMemory.buffer.byteLength")
        js = page.eval("performance.memory ? performance.memory.usedJSHeapSize : 0")
        print(f"memory after walking 100 own photos ({t or 'no end'}): wasm heap {heap / 1e6:.0f} MB, "
              f"JavaScript heap {js / 1e6:.0f} MB")
    finally:
        browser.close()
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

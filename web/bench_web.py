#!/usr/bin/env python3
"""make bench-web: the page's figures in headless Chromium.

- start: page load to the first drawn frame (the intro), each in a fresh
  browser profile, against the bare SDL2 page (bench/web/bare_page.cpp, the
  same toolchain and SDL2 build); medians of RUNS;
- the wasm's size, plain and gzip -9;
- memory (the wasm heap and the page's JavaScript heap) after the player's
  flow script walked its photos.

usage: bench_web.py BUILD_DIR [RUNS]"""
import gzip
import os
import re
import statistics
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402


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

    browser = cdp.Browser()
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", width=1920, height=1080, deviceScaleFactor=1, mobile=False)
        args = "--script /scripts/player.txt --network online --screen 1920x1080 --set random_seed=7"
        page.goto(f"http://127.0.0.1:{port}/index.html?args=" + urllib.parse.quote(args))
        t = page.wait_title("exit", 300)
        heap = page.eval("wasmMemory.buffer.byteLength")
        js = page.eval("performance.memory ? performance.memory.usedJSHeapSize : 0")
        print(f"memory after the player's walk ({t}): wasm heap {heap / 1e6:.0f} MB, JavaScript heap {js / 1e6:.0f} MB")
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""make test-web: the page in headless Debian Chromium, served on 127.0.0.1.

The flow scripts run in the page as they run headless on the desktop; the
recorder's records through the real capture path from a fake microphone
stream (a WAV file with a known tone), and the saved clip is checked for it.
Then a page that saved an own photo is reloaded (the profile and the photo
are kept) and reloaded offline (the service worker serves it; the photo
plays). No page may log a console error or throw.

usage: test_web.py BUILD_DIR [SCRIPT...]"""
import concurrent.futures
import math
import os
import struct
import sys
import tempfile
import threading
import time
import urllib.parse
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = ["first_start", "browse", "player", "record", "content_pack", "family"]
TONE_HZ = 330
# A hung page is given up after this; software WebGL on a busy machine draws
# a few frames a second, so a long script takes minutes there.
SCRIPT_SECONDS = 600

# The newest file under the data dir whose name and path pass a test, or null;
# put inside the checks below that read what the app saved (inside their
# function, so a page may run both).
NEWEST_FILE = """const newestFile = (wanted) => {
  const FS = Module.FS;
  let best = null;
  const walk = (dir) => {
    for (const n of FS.readdir(dir)) {
      if (n === "." || n === "..") continue;
      const p = dir + "/" + n, st = FS.stat(p);
      if (FS.isDir(st.mode)) walk(p);
      else if (wanted(n, p) && (!best || st.mtime.getTime() >= best[0])) best = [st.mtime.getTime(), p];
    }
  };
  walk("/data");
  return best && best[1];
};
"""

# Reads the newest clip in the data dir and measures its pitch (zero
# crossings) and level, decoded by the browser itself.
CLIP_CHECK = """(async () => {
""" + NEWEST_FILE + """
  const FS = Module.FS;
  const path = newestFile((n) => /\\.(ogg|wav)$/i.test(n));
  if (!path) return null;
  const bytes = FS.readFile(path).slice();
  const ctx = new OfflineAudioContext(1, 48000, 48000);
  const buf = await ctx.decodeAudioData(bytes.buffer);
  const x = buf.getChannelData(0);
  // The sounding part (a clip may end in silence), its middle.
  let first = x.findIndex((v) => Math.abs(v) > 0.02), last = x.length - 1;
  while (last > 0 && Math.abs(x[last]) <= 0.02) last--;
  if (first < 0) return { path, hz: 0, rms: 0, seconds: buf.duration };
  const a = first + Math.floor((last - first) * 0.1), b = first + Math.floor((last - first) * 0.9);
  let crossings = 0, sum = 0;
  for (let i = a + 1; i < b; i++) {
    if ((x[i - 1] < 0) !== (x[i] < 0)) crossings++;
    sum += x[i] * x[i];
  }
  const seconds = (b - a) / buf.sampleRate;
  return { path, hz: crossings / 2 / seconds, rms: Math.sqrt(sum / (b - a)), seconds: buf.duration,
           sounding: (last - first) / buf.sampleRate };
})()"""


def write_tone(path, hz, seconds=20, rate=48000):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(int(seconds * rate)):
            frames += struct.pack("<h", int(12000 * math.sin(2 * math.pi * hz * i / rate)))
        w.writeframes(bytes(frames))


def script_args(name):
    """The script's own "# args:" line, with $SOURCE the page's root and $RUN
    a folder in its memory."""
    for line in open(os.path.join(ROOT, "tests", "flows", "scripts", name + ".txt")):
        if line.startswith("# args:"):
            return line[7:].replace("$SOURCE", "").replace("$RUN", "/run").split()
    return []


def without_fake_mic(args):
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a == "--mic":
            skip = True
        else:
            out.append(a)
    return out


class Run:
    def __init__(self, port, out_dir):
        self.port = port
        self.out_dir = out_dir
        self.failures = []

    def url(self, script, args, network="online"):
        argv = ["--script", script, "--network", network, "--out", "/run/out", "--screen", "1920x1080", *args]
        return f"http://127.0.0.1:{self.port}/index.html?args=" + urllib.parse.quote(" ".join(argv))

    def start(self, page, url):
        # A landscape screen of the headless screen's size, so pixel
        # positions in scripts land where they do on the desktop.
        page.call("Emulation.setDeviceMetricsOverride", width=1920, height=1080, deviceScaleFactor=1, mobile=False)
        page.goto(url)

    def finish(self, name, page, started, watch=None):
        end = started + SCRIPT_SECONDS
        title = None
        while time.time() < end:
            if watch:
                watch()
            try:
                t = page.eval("document.title")
            except (RuntimeError, TimeoutError):
                t = ""
            except ConnectionError as e:
                page.errors.append(str(e))
                break
            if t and t.startswith("exit "):
                title = t
                break
            time.sleep(0.2)
        try:
            shot = page.call("Page.captureScreenshot", format="png")["data"]
            import base64
            with open(os.path.join(self.out_dir, name + ".png"), "wb") as f:
                f.write(base64.b64decode(shot))
        except Exception:
            pass
        errors = [t for level, t in page.console if level == "error"] + page.errors
        with open(os.path.join(self.out_dir, name + ".log"), "w") as f:
            f.write("".join(f"+{w - started:.2f} s {level}: {t}\n" for w, (level, t) in zip(page.stamps, page.console)))
            # The page's requests, to tell a transfer that never settled.
            f.write("".join(f"network +{w - started:.2f} s {e} {u} {d}\n" for w, e, u, d in page.network))
        ok = title == "exit 0" and not errors
        secs = time.time() - started
        print(f"test-web: {name}: {title or 'no end'} in {secs:.1f} s" + ("" if not errors else f", {len(errors)} console errors"))
        if not ok:
            tail = [f"  {level}: {t}" for level, t in page.console[-25:]] + [f"  exception: {e}" for e in page.errors]
            self.failures.append(name)
            print("\n".join(tail))
        return ok


# The page's own devices and files, each in a fresh browser: a case is its
# script (web/scripts/NAME.txt), the browser's flags, and what the test does
# before the start, while it runs (the page's file choices, real taps) and
# after it passed. Each returns a failure text or None.
FAKE_MEDIA = ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]

# The newest saved photo (not a thumbnail) decoded by the browser: its size
# and how much its brightness varies (a camera's picture is not flat).
PHOTO_CHECK = """(async () => {
""" + NEWEST_FILE + """
  const FS = Module.FS;
  const path = newestFile((n, p) => /\\.jpg$/i.test(n) && !/_thumb/.test(n) && /\\/Photos\\//.test(p));
  if (!path) return null;
  const bmp = await createImageBitmap(new Blob([FS.readFile(path).slice()]));
  const c = new OffscreenCanvas(bmp.width, bmp.height), g = c.getContext("2d");
  g.drawImage(bmp, 0, 0);
  const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
  let sum = 0, sq = 0, n = 0;
  for (let i = 0; i < d.length; i += 4 * 7) { const y = (d[i] + d[i + 1] + d[i + 2]) / 3; sum += y; sq += y * y; n++; }
  const mean = sum / n;
  return { width: bmp.width, height: bmp.height, spread: Math.sqrt(sq / n - mean * mean) };
})()"""


def save_shots(page, out_dir):
    """The script's shots, from the page's memory into the test's folder."""
    import base64
    try:
        shots = page.eval("""(() => {
          const FS = Module.FS, out = {};
          let names = [];
          try { names = FS.readdir("/run/out"); } catch (e) { return out; }
          for (const n of names.filter((n) => n.endsWith(".png"))) {
            const b = FS.readFile("/run/out/" + n);
            let s = "";
            for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
            out[n] = btoa(s);
          }
          return out;
        })()""") or {}
    except (RuntimeError, TimeoutError):
        return
    for n, data in shots.items():
        with open(os.path.join(out_dir, n), "wb") as f:
            f.write(base64.b64decode(data))


def run_case(run, name, args, flags=(), before=None, during=None, after=None, metrics=(1920, 1080, 1)):
    browser = cdp.Browser(flags)
    try:
        page = browser.page()
        w, h, dpr = metrics
        page.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=dpr, mobile=False)
        if before:
            before(page)
        started = time.time()
        page.goto(run.url(f"/web/scripts/{name}.txt", args))
        ok = run.finish(name, page, started, (lambda: during(page)) if during else None)
        save_shots(page, run.out_dir)
        why = after(page) if ok and after else None
        if why:
            print(f"test-web: {name}: {why}")
            run.failures.append(f"{name}: {why}")
        page.close()
    finally:
        browser.close()


def answer_choosers(page, files, answered):
    """Answers the page's file choices in turn with `files`. A page opens a
    file choice only just after a person's tap; the script's taps are not
    the browser's, so the test keeps the page's user activation fresh."""
    page.call("Runtime.evaluate", expression="0", userGesture=True)
    opened = [p for m, p in list(page.events) if m == "Page.fileChooserOpened"]
    for params in opened[len(answered):]:
        f = files[len(answered)] if len(answered) < len(files) else None
        answered.append(f)
        if f:
            page.call("DOM.setFileInputFiles", files=[f], backendNodeId=params["backendNodeId"])


def intercept_choosers(page):
    page.call("Page.setInterceptFileChooserDialog", enabled=True)


def case_camera_live(run):
    """The live camera through getUserMedia (Chromium's test picture): the
    shutter takes the current frame, which is saved as the photo."""
    def after(page):
        p = page.eval(PHOTO_CHECK)
        print(f"test-web: camera_live: saved photo {p}")
        if not p or p["width"] < 320 or p["spread"] < 4:
            return "the saved photo is not the camera's picture"
        return None
    run_case(run, "camera_live", ["--set", "random_seed=7"], FAKE_MEDIA, after=after)


def case_camera_app(run):
    """No live camera in the browser: the camera source is the file input
    with `capture` (a phone's camera app), answered here with a picture."""
    answered, seen = [], {}

    def before(page):
        page.call("Browser.setPermission", permission={"name": "camera"}, setting="granted",
                  origin=f"http://127.0.0.1:{run.port}")
        intercept_choosers(page)

    def during(page):
        for m, p in list(page.events):
            if m == "Page.fileChooserOpened" and "attrs" not in seen:
                seen["attrs"] = page.call("DOM.describeNode", backendNodeId=p["backendNodeId"])["node"].get("attributes", [])
        answer_choosers(page, [os.path.join(ROOT, "assets", "Photos", "Def_Cat_Pets.jpg")], answered)

    def after(page):
        attrs = seen.get("attrs", [])
        print(f"test-web: camera_app: the file input's attributes {attrs}")
        return None if "capture" in attrs else "the camera's file input has no capture"
    run_case(run, "camera_app", ["--set", "random_seed=7"], before=before, during=during, after=after)


def case_camera_refused(run):
    """The browser refuses the camera: the source choice says so."""
    def before(page):
        page.call("Browser.setPermission", permission={"name": "camera"}, setting="denied",
                  origin=f"http://127.0.0.1:{run.port}")
    run_case(run, "camera_refused", ["--set", "random_seed=7", "--pick", "/assets/Photos/Def_Cat_Toys.jpg"],
             FAKE_MEDIA, before=before)


def case_mic_refused(run, tmp):
    """The browser refuses the microphone: the recorder's refusal panel. The
    gallery's file choice first gets a file that is no picture (the screen
    says so), then a picture."""
    not_picture = os.path.join(tmp, "notes.jpg")
    with open(not_picture, "w") as f:
        f.write("not a picture\n")
    files = [not_picture, os.path.join(ROOT, "assets", "Photos", "Def_Cat_Toys.jpg")]
    answered = []

    def before(page):
        page.call("Browser.setPermission", permission={"name": "microphone"}, setting="denied",
                  origin=f"http://127.0.0.1:{run.port}")
        intercept_choosers(page)
    run_case(run, "mic_refused", ["--set", "random_seed=7"], FAKE_MEDIA, before=before,
             during=lambda page: answer_choosers(page, files, answered))


def case_album_files(run, tmp):
    """An album comes in through the page's file choice, a broken one is
    refused with the screen's words, and the own photos go out as a download."""
    broken = os.path.join(tmp, "broken.vpalbum")
    with open(broken, "wb") as f:
        f.write(b"PK\x03\x04 this is no zip archive")
    files = [os.path.join(ROOT, "tests", "flows", "data", "family.vpalbum"), broken]
    answered = []
    downloads = os.path.join(tmp, "downloads")
    os.makedirs(downloads, exist_ok=True)

    def before(page):
        page.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        intercept_choosers(page)

    def after(page):
        end = time.time() + 20
        while time.time() < end and not any(n.endswith(".vpalbum") for n in os.listdir(downloads)):
            time.sleep(0.2)
        got = [n for n in os.listdir(downloads) if n.endswith(".vpalbum")]
        if not got:
            return "no album was downloaded"
        import zipfile
        try:
            names = zipfile.ZipFile(os.path.join(downloads, got[0])).namelist()
        except zipfile.BadZipFile:
            return f"the download {got[0]} is no album"
        print(f"test-web: album_files: downloaded {got[0]} ({len(names)} entries)")
        return None if "manifest.json" in names else f"the download {got[0]} has no manifest"
    run_case(run, "album_files", ["--set", "random_seed=7"], before=before, after=after,
             during=lambda page: answer_choosers(page, files, answered))


def object_centre(objects, name):
    """An object's centre in canvas units (0, 0 in the middle, y up) from a
    dump: its and its parents' positions (the dumped screens are unscaled)."""
    by_path = {}
    for o in objects:
        by_path.setdefault(o["path"], o)
    target = next(o for o in objects if o["name"] == name)
    parts = target["path"].split("/")
    x = y = 0.0
    for i in range(1, len(parts) + 1):
        o = by_path.get("/".join(parts[:i]))
        if o:
            x += o["pos"][0]
            y += o["pos"][1]
    return x, y


def case_dpr(run):
    """A screen of device pixel ratio 2: the canvas has the device's pixels,
    the app draws its letterboxed box at that density, and a real mouse tap
    (in CSS pixels) lands on the photo it aims at."""
    state = {}

    def during(page):
        if "tapped" in state or not any("Screenshot saved:" in t and "dpr_01" in t for _, t in page.console):
            return
        state["tapped"] = True
        size = page.eval("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]")
        state["size"] = size
        import json
        objects = json.loads(page.eval("new TextDecoder().decode(Module.FS.readFile('/run/out/dpr_category.json'))"))["objects"]
        cx, cy = object_centre(objects, "Def_Cat_Pets")
        # Canvas units to the canvas's pixels (letterboxed 16:9), then to CSS pixels.
        k = min(size[0] / 1920, size[1] / 1080)
        ox, oy = (size[0] - 1920 * k) / 2, (size[1] - 1080 * k) / 2
        px, py = ox + (cx + 960) * k, oy + (540 - cy) * k
        css = (px * size[2] / size[0], py * size[3] / size[1])
        state["tap"] = css
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", type=kind, x=css[0], y=css[1], button="left", clickCount=1)

    def after(page):
        print(f"test-web: dpr: canvas {state.get('size')}, tapped at CSS {state.get('tap')}")
        size = state.get("size")
        if not size or size[0] != 2 * size[2] or size[1] != 2 * size[3]:
            return f"the canvas does not have the device's pixels: {size}"
        # The app draws all of them in its letterboxed 16:9 box (a shot is
        # the box's frame): its size.
        shot = page.eval("Array.from(Module.FS.readFile('/run/out/dpr_01_category.png').subarray(16, 24))")
        drawn = (int.from_bytes(bytes(shot[:4]), "big"), int.from_bytes(bytes(shot[4:]), "big"))
        box = (min(size[0], size[1] * 16 // 9), min(size[1], size[0] * 9 // 16))
        if drawn != box:
            return f"the app draws {drawn[0]} x {drawn[1]} pixels, not the canvas's 16:9 box {box[0]} x {box[1]}"
        return None
    # A screen a little wider than 16:9: bars left and right, as in a window.
    run_case(run, "dpr", ["--set", "random_seed=7"], during=during, after=after, metrics=(1000, 540, 2))


def page_cases(run, tmp):
    return [("camera_live", lambda: case_camera_live(run)), ("camera_refused", lambda: case_camera_refused(run)),
            ("camera_app", lambda: case_camera_app(run)), ("mic_refused", lambda: case_mic_refused(run, tmp)),
            ("album_files", lambda: case_album_files(run, tmp)), ("dpr", lambda: case_dpr(run))]


def guarded(run, name, case):
    # A case that raises fails itself, not the cases beside it.
    try:
        case()
    except Exception as e:  # noqa: BLE001
        run.failures.append(f"{name}: {type(e).__name__}: {e}")
        print(f"test-web: {name}: {type(e).__name__}: {e}", flush=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    only = sys.argv[2:]
    out_dir = os.path.join(build, "test-web")
    os.makedirs(out_dir, exist_ok=True)
    box = {}
    threading.Thread(target=serve.serve, args=(build, 0, lambda s: box.setdefault("s", s), True), daemon=True).start()
    while "s" not in box:
        time.sleep(0.05)
    run = Run(box["s"].server_address[1], out_dir)
    tmp = tempfile.mkdtemp(prefix="vp-test-web-")
    tone = os.path.join(tmp, "tone.wav")
    write_tone(tone, TONE_HZ)
    mic = ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
           f"--use-file-for-fake-audio-capture={tone}"]

    def script_case(name):
        args = script_args(name)
        clip = {}
        browser = cdp.Browser(mic if name == "record" else ())
        try:
            page = browser.page()
            if name == "record":
                args = without_fake_mic(args)  # the page's own capture, fed the tone

                def watch():
                    if "clip" not in clip and any("Image Saved :" in t for _, t in page.console):
                        clip["clip"] = page.eval(CLIP_CHECK)
            else:
                watch = None
            started = time.time()
            run.start(page, run.url(f"/scripts/{name}.txt", args))
            ok = run.finish(name, page, started, watch)
            if name == "record" and ok:
                c = clip.get("clip")
                good = c and abs(c["hz"] - TONE_HZ) < TONE_HZ * 0.05 and c["rms"] > 0.01
                print(f"test-web: record: saved clip {c}", flush=True)
                if not good:
                    run.failures.append("record: the saved clip is not the microphone's tone")
            page.close()
        finally:
            browser.close()

    cases = [(name, lambda name=name: script_case(name)) for name in SCRIPTS if not only or name in only]
    cases += [(name, case) for name, case in page_cases(run, tmp) if not only or name in only]
    # The record case alone first: its check finds the tone's pitch in the
    # saved clip, and a page starved of the processor drops captured
    # samples. The rest are mostly the scripts' own waits in real time:
    # VP_WEB_JOBS pages (default 2) at a time.
    for name, case in cases:
        if name == "record":
            guarded(run, name, case)
    rest = [(name, case) for name, case in cases if name != "record"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, int(os.environ.get("VP_WEB_JOBS", "2")))) as pool:
        for f in [pool.submit(guarded, run, name, case) for name, case in rest]:
            f.result()

    if not only or "kept" in only:
        # One browser profile throughout: its IndexedDB is the family's storage.
        browser = cdp.Browser(mic)
        try:
            page = browser.page()
            started = time.time()
            run.start(page, run.url("/web/scripts/keep_photo.txt",
                                      ["--set", "random_seed=7", "--pick", "/assets/Photos/Def_Cat_Toys.jpg"]))
            if run.finish("keep_photo", page, started):
                started = time.time()
                run.start(page, run.url("/web/scripts/kept.txt", []))
                run.finish("kept_after_reload", page, started)
                page.eval("navigator.serviceWorker.ready.then(() => true)")
                # Really offline: the server is gone as well.
                box["s"].shutdown()
                page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                          downloadThroughput=-1, uploadThroughput=-1)
                started = time.time()
                run.start(page, run.url("/web/scripts/kept.txt", [], network="offline"))
                run.finish("kept_offline", page, started)
            page.close()
        finally:
            browser.close()

    if run.failures:
        print("test-web: FAILED: " + ", ".join(run.failures) + f" (logs and shots in {out_dir})")
        return 1
    print("test-web: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

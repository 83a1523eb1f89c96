#!/usr/bin/env python3
"""make test-web: the page in headless Debian Chromium, served on 127.0.0.1.

The flow scripts run in the page as they run headless on the desktop; the
recorder's records through the real capture path from a fake microphone
stream (a WAV file with a known tone), and the saved clip is checked for it.
Then a page that saved an own photo is reloaded (the profile and the photo
are kept) and reloaded offline (the service worker serves it; the photo
plays). No page may log a console error or throw.

usage: test_web.py BUILD_DIR [SCRIPT...]"""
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
SCRIPT_SECONDS = 300

# Reads the newest clip in the data dir and measures its pitch (zero
# crossings) and level, decoded by the browser itself.
CLIP_CHECK = """(async () => {
  const FS = Module.FS, found = [];
  const walk = (dir) => {
    for (const n of FS.readdir(dir)) {
      if (n === "." || n === "..") continue;
      const p = dir + "/" + n, st = FS.stat(p);
      if (FS.isDir(st.mode)) walk(p);
      else if (/\\.(ogg|wav)$/i.test(n)) found.push([st.mtime.getTime(), p]);
    }
  };
  walk("/data");
  if (!found.length) return null;
  found.sort((a, b) => a[0] - b[0]);
  const path = found[found.length - 1][1];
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

    for name in SCRIPTS:
        if only and name not in only:
            continue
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
                print(f"test-web: record: saved clip {c}")
                if not good:
                    run.failures.append("record: the saved clip is not the microphone's tone")
            page.close()
        finally:
            browser.close()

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

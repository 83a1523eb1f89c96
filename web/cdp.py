"""A small client of Chromium's DevTools protocol: launch headless Debian
Chromium, open a page, evaluate, watch the console."""
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


class Browser:
    def __init__(self, extra_flags=(), chromium="/usr/bin/chromium"):
        self.profile = tempfile.mkdtemp(prefix="vp-chromium-")
        flags = ["--headless=new", "--remote-debugging-port=0", f"--user-data-dir={self.profile}",
                 "--enable-unsafe-swiftshader", "--use-gl=angle", "--use-angle=swiftshader",
                 "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox",
                 "--autoplay-policy=no-user-gesture-required", "--window-size=1280,720"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen([chromium, *flags, *extra_flags, "about:blank"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        self.port = int(open(port_file).read().split("\n")[0])

    def page(self):
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        return Page(page["webSocketDebuggerUrl"])

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.replies = {}
        self.console = []  # (level, text)
        self.errors = []   # uncaught exceptions
        self.events = []   # Page and Browser events: (method, params)
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        for m in ("Runtime.enable", "Page.enable", "Network.enable"):
            self.call(m)

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                return
            with self.lock:
                if "id" in msg:
                    self.replies[msg["id"]] = msg
                elif msg.get("method") == "Runtime.consoleAPICalled":
                    p = msg["params"]
                    text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                    self.console.append((p["type"], text))
                elif msg.get("method") == "Runtime.exceptionThrown":
                    d = msg["params"]["exceptionDetails"]
                    self.errors.append(d.get("exception", {}).get("description") or d.get("text"))
                elif msg.get("method", "").startswith(("Page.", "Browser.")):
                    self.events.append((msg["method"], msg.get("params", {})))
                self.lock.notify_all()

    def call(self, method, **params):
        with self.lock:
            self.next_id += 1
            i = self.next_id
        self.ws.send(json.dumps({"id": i, "method": method, "params": params}))
        with self.lock:
            if not self.lock.wait_for(lambda: i in self.replies, 120):
                raise TimeoutError(method)
            reply = self.replies.pop(i)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def eval(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(r["exceptionDetails"].get("text"))
        return r["result"].get("value")

    def goto(self, url):
        with self.lock:
            self.console.clear()
            self.errors.clear()
        self.call("Page.navigate", url=url)

    def wait_title(self, prefix, seconds):
        end = time.time() + seconds
        while time.time() < end:
            try:
                t = self.eval("document.title")
            except (RuntimeError, TimeoutError):
                t = ""
            if t and t.startswith(prefix):
                return t
            time.sleep(0.25)
        return None

    def close(self):
        self.ws.close()

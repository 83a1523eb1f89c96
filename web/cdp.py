"""A small client of Chromium's DevTools protocol: launch headless Debian
Chromium, open a page, evaluate, watch the console."""
import json
import os
import shutil
import subprocess
import sys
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
        # A page may be quiet for long (a slow frame, a long wait): the reader
        # waits for as long as it takes; each call has its own time limit.
        self.ws.settimeout(None)
        self.closed = None  # why the connection ended
        self.next_id = 0
        self.replies = {}
        self.console = []  # (level, text)
        self.stamps = []   # when each console line came
        self.errors = []   # uncaught exceptions
        self.network = []  # (seconds, event, url or request id, detail)
        self.urls = {}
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
            except Exception as e:  # the connection is gone: calls fail at once
                with self.lock:
                    self.closed = repr(e)
                    self.lock.notify_all()
                return
            try:
                self._take(msg)
            except Exception as e:  # a message of a shape not foreseen: reported, not fatal
                print(f"cdp: cannot read {str(msg)[:200]}: {e!r}", file=sys.stderr)

    def _take(self, msg):
        with self.lock:
            if "id" in msg:
                self.replies[msg["id"]] = msg
            elif msg.get("method") == "Runtime.consoleAPICalled":
                p = msg["params"]
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                self.console.append((p["type"], text))
                self.stamps.append(time.time())
            elif msg.get("method", "").startswith("Network."):
                self._network(msg["method"][8:], msg["params"])
            elif msg.get("method") == "Runtime.exceptionThrown":
                d = msg["params"]["exceptionDetails"]
                self.errors.append(d.get("exception", {}).get("description") or d.get("text"))
            elif msg.get("method", "").startswith(("Page.", "Browser.")):
                self.events.append((msg["method"], msg.get("params", {})))
            self.lock.notify_all()

    def _network(self, event, p):
        rid = p.get("requestId")
        if event == "requestWillBeSent":
            self.urls[rid] = p["request"]["url"]
            detail = p["request"]["method"]
        elif event == "responseReceived":
            r = p["response"]
            detail = f"{r['status']} from {'service worker' if r.get('fromServiceWorker') else 'network'}"
        elif event == "loadingFinished":
            detail = f"{p.get('encodedDataLength', 0):.0f} bytes"
        elif event == "loadingFailed":
            detail = f"{p.get('errorText')} canceled={p.get('canceled', False)}"
        else:
            return
        self.network.append((time.time(), event, self.urls.get(rid, rid), detail))

    def call(self, method, **params):
        with self.lock:
            self.next_id += 1
            i = self.next_id
        self.ws.send(json.dumps({"id": i, "method": method, "params": params}))
        with self.lock:
            if not self.lock.wait_for(lambda: i in self.replies or self.closed, 120):
                raise TimeoutError(method)
            if i not in self.replies:
                raise ConnectionError(f"{method}: the page's connection ended ({self.closed})")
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
            self.stamps.clear()
            self.errors.clear()
            self.network.clear()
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

#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1 with the headers it needs:
cross-origin isolation (COOP/COEP, for the threads' shared memory) and the
wasm MIME type. usage: serve.py [DIR] [PORT]"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    quiet = False

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def serve(directory, port, ready=None, quiet=False):
    Handler.quiet = Handler.quiet or quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                             functools.partial(Handler, directory=directory))
    if ready:
        ready(server)
    server.serve_forever()


if __name__ == "__main__":
    Handler.quiet = "-q" in sys.argv
    args = [a for a in sys.argv[1:] if a != "-q"]
    directory = args[0] if args else "build-web"
    port = int(args[1]) if len(args) > 1 else 8080
    print(f"Serving {directory} on http://127.0.0.1:{port}/ (Ctrl-C stops)")
    serve(directory, port)

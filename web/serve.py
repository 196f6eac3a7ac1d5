#!/usr/bin/python3
"""Serves the built page to this machine only (127.0.0.1) and prints its address.

    web/serve.py FOLDER [PORT]

PORT 0, or a port that is taken, lets the system choose a free one. The first line on
standard output is the page's address, for people and for the tests that start it.

Every file is sent with "Cache-Control: no-cache": the browser keeps it but asks whether
it has changed before using it again, so a new build is seen at once (and one unchanged
costs a short "not modified" answer). The service worker keeps its own copies for
play offline.
"""
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # a quiet terminal: the address is what matters


def main(argv):
    folder = argv[1]
    port = int(argv[2]) if len(argv) > 2 else 0
    handler = functools.partial(PageHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main(sys.argv)

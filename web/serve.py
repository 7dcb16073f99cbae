#!/usr/bin/env python3
"""Serves the browser build (build-web/) for make serve-web.

usage: serve.py [--dir DIR] [--port N] [--bind ADDRESS]

Python's own file server, with the content types the page needs (the
WebAssembly, the packed data, the manifest) and no caching by the browser, so
a new build shows at the next reload (the service worker keeps its own copy
for offline play).
"""
import argparse
import functools
import http.server
import socket


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".svg": "image/svg+xml",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build")
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="0.0.0.0", help="0.0.0.0: phones on the same network can connect")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host = socket.gethostname()
        print(f"serve-web: http://localhost:{args.port}/ here; on a phone on the same network: "
              f"http://{host}:{args.port}/ (or this machine's address; Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

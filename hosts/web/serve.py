#!/usr/bin/env python3
# serve.py: serves the built web folder on 127.0.0.1 for playing and for the browser test: the right
# MIME types (.wasm above all, which browsers compile only as application/wasm), no caching (a
# rebuild shows at the next reload), and the address printed once the port is bound.
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".html": "text/html; charset=utf-8",
        ".data": "application/octet-stream",
        ".mp3": "audio/mpeg",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if "--quiet" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        print("usage: serve.py FOLDER [PORT] [--quiet]   (PORT 0 or none: any free port)", file=sys.stderr)
        return 2
    folder, port = args[0], int(args[1]) if len(args) > 1 else 0
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"tamsk: serving {folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

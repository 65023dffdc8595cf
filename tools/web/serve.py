#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 with the right types, gzip-compressed when the browser
accepts it, and prints the address once it listens (port 0 picks a free one)."""

import argparse
import email.utils
import functools
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
# Already compressed or too small to gain.
UNCOMPRESSED = {".png", ".jpg", ".mp3", ".ogg"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # Compressed bodies by path, kept while the file's size and time stamp stay the same.
    compressed = {}

    etag = None

    def end_headers(self):
        # Development server: the browser asks again after every build.
        self.send_header("Cache-Control", "no-cache")
        if self.etag:
            self.send_header("ETag", self.etag)
            self.etag = None
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return super().send_head()
        extension = os.path.splitext(path)[1]
        gzipped = extension not in UNCOMPRESSED and "gzip" in self.headers.get("Accept-Encoding", "")
        # "no-cache" makes the browser ask again each time; a file it holds already comes back as 304 (the
        # service worker's install, right after the page loaded the same files, then costs no transfer).
        stat = os.stat(path)
        tag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-gz" if gzipped else ""}"'
        if self.unchanged(stat, tag):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        if not gzipped:
            self.etag = tag
            return super().send_head()
        body = self.gzipped(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def unchanged(self, stat, tag):
        """True when the request's validators say the browser holds this version: its ETag, or (the browser
        uses only this on an HTTP/1.0 answer) a time no older than the file's."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tag in (t.strip() for t in tags.split(","))
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return email.utils.parsedate_to_datetime(since).timestamp() >= int(stat.st_mtime)
        except (TypeError, ValueError):
            return False

    def gzipped(self, path):
        stat = os.stat(path)
        key = (stat.st_size, stat.st_mtime_ns)
        cached = self.compressed.get(path)
        if cached is None or cached[0] != key:
            with open(path, "rb") as source:
                cached = (key, gzip.compress(source.read(), compresslevel=6))
            self.compressed[path] = cached
        return cached[1]

    def log_message(self, format, *args):
        if os.environ.get("KAVO_WEB_LOG"):
            super().log_message(format, *args)


class _Body:
    """A body already in memory, read the way SimpleHTTPRequestHandler reads a file."""

    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=int(os.environ.get("KAVO_WEB_PORT", "8080")))
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=os.path.abspath(args.folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"Serving {args.folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

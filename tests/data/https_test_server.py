#!/usr/bin/env python3
"""Loopback HTTPS (and plain HTTP) server for the HTTP client and promotion feed tests.

Under /promo/ it serves promotion feeds (good, faulty, huge, slow) and their icons.

Prints "<https port> <http port> <silent port>" once all listen (the silent port accepts connections and
never says a word, not even a TLS handshake), then serves until its standard input closes (the test
process ended, however it ended), SIGTERM, or --lifetime seconds pass.
"""
import argparse
import http.server
import json
import os
import re
import socket
import ssl
import struct
import sys
import threading
import time
import zlib

stop = threading.Event()
ports = {}

FEED = b'{"enable":1,"app_icon_domain":"https://127.0.0.1/","app_info":[{"icon_image":"a","percent":90}]}'



def png(width, height, rgba):
    """A PNG of one colour, made here so the tests need no image files."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def promo_feed(entries, enable=1):
    """A promotion feed whose icons are served by this server."""
    return json.dumps({"enable": enable, "update_start": "", "update_end": "",
                       "app_icon_domain": "https://127.0.0.1:%d/promo/icon/" % ports["https"],
                       "app_icon_ext": ".png", "app_info": entries}).encode()


def promo_entry(name, percent, badge=""):
    return {"icon_image": name, "app_store": "", "google_play": "org.kavo." + name, "app_title": name,
            "app_desc": "", "badge_title": badge, "percent": percent}


HOSTILE_PNG_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile-png")


def hostile_png(name):
    with open(os.path.join(HOSTILE_PNG_DIR, name + ".png"), "rb") as f:
        return f.read()


PROMO_WRONG_TYPES = b'{"enable":1,"app_icon_domain":7,"app_info":[{"icon_image":["x"],"google_play":3,' \
    b'"percent":"90"},"text",5]}'


def promo_answer(name):
    """Status, body and content type of /promo/<name>, or None for an unknown name."""
    feeds = {
        "feed/good": lambda: promo_feed([promo_entry("puzzle", 100, "N")]),
        "feed/pair": lambda: promo_feed([promo_entry("puzzle", 90), promo_entry("blocks", 10, "12")]),
        "feed/disabled": lambda: promo_feed([promo_entry("puzzle", 100)], enable=0),
        "feed/self": lambda: promo_feed([dict(promo_entry("self", 100), google_play="org.kavo.game")]),
        "feed/broken-icon": lambda: promo_feed([promo_entry("broken", 100)]),
        "feed/plain-icon": lambda: promo_feed([promo_entry("puzzle", 100)]).replace(b"https://", b"http://"),
        "feed/malformed": lambda: b'{"enable":1,"app_info":[{"icon_image":"puzzle"',
        "feed/wrong-types": lambda: PROMO_WRONG_TYPES,
        "feed/huge": lambda: b'{"enable":1,"app_desc":"' + b"x" * (2 * 1024 * 1024) + b'"}',
        "icon/puzzle.png": lambda: png(96, 96, (240, 120, 40, 255)),
        "icon/blocks.png": lambda: png(96, 96, (40, 140, 220, 255)),
        "icon/broken.png": lambda: b"\x89PNG\r\n\x1a\nnot really an image",
    }
    # Icons that once froze or overran the decoder: tests/data/hostile-png/<name>.png behind a feed.
    hostile = re.fullmatch(r"(feed|icon)/hostile-([a-z-]+?)(\.png)?", name)
    if hostile and os.path.exists(os.path.join(HOSTILE_PNG_DIR, hostile.group(2) + ".png")):
        if hostile.group(1) == "icon":
            return 200, hostile_png(hostile.group(2)), "image/png"
        return 200, promo_feed([promo_entry("hostile-" + hostile.group(2), 100)]), "application/json"
    if name == "feed/slow":
        time.sleep(1.5)
        name = "feed/good"
    if name == "feed/error":
        return 500, b'{"enable":1}', "application/json"
    if name not in feeds:
        return None
    kind = "image/png" if name.startswith("icon/") else "application/json"
    return 200, feeds[name](), kind


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0 lets a body without Content-Length end when the connection closes.
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", content_type="text/plain", sized=True, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if sized:
            self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.answer(302, headers=[("Location", location)])

    def do_GET(self):
        path = self.path
        match = re.fullmatch(r"/(status|bytes|stream|redirect)/(\d+)", path)
        promo = promo_answer(path[len("/promo/"):]) if path.startswith("/promo/") else None
        if promo:
            self.answer(*promo)
        elif path == "/ok":
            self.answer(200, FEED, "application/json")
        elif path == "/missing":
            self.answer(404, b"not here")
        elif path == "/error":
            self.answer(500, b"server fault")
        elif path == "/hang":
            stop.wait()
        elif path == "/slow":
            time.sleep(1.5)
            self.answer(200, b"slow answer")
        elif path == "/big":
            self.answer(200, b"x" * (5 * 1024 * 1024))
        elif path == "/redirect-loop":
            self.redirect("/redirect-loop")
        elif path == "/redirect-file":
            self.redirect("file:///etc/hostname")
        elif path == "/redirect-http":
            self.redirect("http://127.0.0.1:%d/ok" % ports["http"])
        elif path == "/redirect-https":
            self.redirect("https://127.0.0.1:%d/ok" % ports["https"])
        elif match and match.group(1) == "status":
            self.answer(int(match.group(2)))
        elif match and match.group(1) in ("bytes", "stream"):
            self.answer(200, b"b" * int(match.group(2)), sized=match.group(1) == "bytes")
        elif match:
            hops = int(match.group(2))
            self.redirect("/redirect/%d" % (hops - 1) if hops > 0 else "/ok")
        else:
            self.answer(404, b"unknown path")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, tls_context):
        super().__init__(("127.0.0.1", 0), Handler)
        self.tls_context = tls_context

    def finish_request(self, request, client_address):
        # The handshake runs in the connection's own thread, so a stalled client holds up nobody else.
        request.settimeout(30)
        if self.tls_context is not None:
            request = self.tls_context.wrap_socket(request, server_side=True)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # Clients that abort (time-outs, size limits, refused certificates) are expected here.


def hold_silent_connections(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def watch_stdin():
    sys.stdin.buffer.read()
    stop.set()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    servers = {"https": Server(context), "http": Server(None)}
    for name, server in servers.items():
        ports[name] = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()
    silent = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=hold_silent_connections, args=(silent,), daemon=True).start()
    threading.Thread(target=watch_stdin, daemon=True).start()
    print(ports["https"], ports["http"], silent.getsockname()[1], flush=True)
    stop.wait(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()

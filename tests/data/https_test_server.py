#!/usr/bin/env python3
"""Loopback HTTPS (and plain HTTP) server for the HTTP client tests.

Prints "<https port> <http port> <silent port>" once all listen (the silent port accepts connections and
never says a word, not even a TLS handshake), then serves until its standard input closes (the test
process ended, however it ended), SIGTERM, or --lifetime seconds pass.
"""
import argparse
import http.server
import os
import re
import socket
import ssl
import sys
import threading
import time

stop = threading.Event()
ports = {}

FEED = b'{"enable":1,"app_icon_domain":"https://127.0.0.1/","app_info":[{"icon_image":"a","percent":90}]}'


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
        if path == "/ok":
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

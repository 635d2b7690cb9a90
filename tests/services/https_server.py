#!/usr/bin/env python3
"""A small HTTPS server for the service tests.

Serves fixed answers from a routes file and records every request it receives.

    https_server.py --cert CERT --key KEY --routes ROUTES.json --log LOG.jsonl

ROUTES.json maps a path to an answer: {"/path": {"status": 200, "headers": {"Name": "value"},
"body": "text", "delay": seconds}}. Paths without a route get 404. Each request is appended to LOG.jsonl as one
JSON line with "method", "path", "headers" (a list of [name, value]) and "body". The server
listens on 127.0.0.1 on a free port and prints "PORT <n>" on its first line of output.
"""
import argparse
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    routes = {}
    log_path = ""

    def log_message(self, format, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": body.decode("utf-8", "replace"),
        }
        with log_lock, open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        route = self.routes.get(self.path.split("?")[0], {"status": 404, "body": "not found"})
        time.sleep(route.get("delay", 0))
        payload = route.get("body", "").encode("utf-8")
        self.send_response(route.get("status", 200))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if route.get("status", 200) not in (204, 304):
            self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if route.get("status", 200) not in (204, 304) and self.command != "HEAD":
            self.wfile.write(payload)

    do_GET = answer
    do_POST = answer
    do_HEAD = answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    options = parser.parse_args()

    with open(options.routes, encoding="utf-8") as routes:
        Handler.routes = json.load(routes)
    Handler.log_path = options.log

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

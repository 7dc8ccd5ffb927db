#!/usr/bin/env python3
"""Serves the web build's folder as a web host would: each file with its type, the precompressed copy the
browser accepts (index.wasm.br or index.wasm.gz, made by the build) with its Content-Encoding, and
revalidation (ETag, Cache-Control: no-cache) so that a new build reaches the browser at once. Only the files
of the folder itself, read-only: no listing, nothing outside it, nothing starting with a dot.

    serve.py [--dir DIR] [--port N] [--host ADDRESS | --lan]

Port 0 takes any free port. It prints "web-serve: serving DIR on http://HOST:PORT/" when it listens.
Standard library only.
"""

import argparse
import email.utils
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
# The precompressed copies, in the order they are preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q > 0), lower-case; '*' stands for any."""
    accepted, refused = set(), set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        if not name:
            continue
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (accepted if quality > 0 else refused).add(name)
    if "*" in accepted:
        accepted |= {coding for coding, _ in ENCODINGS if coding not in refused}
    return accepted


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "mergearmy-web-serve"
    protocol_version = "HTTP/1.1"  # keep-alive: a page load is several requests
    root = "."
    quiet = False

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def local_file(self):
        """The file the request names inside the folder, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if not parts or any(p.startswith(".") or "\\" in p or "\0" in p for p in parts):
            return None
        file = os.path.join(self.root, *parts)
        if os.path.commonpath([os.path.realpath(file), self.root]) != self.root or not os.path.isfile(file):
            return None
        return file

    def chosen_copy(self, file):
        """The file to send and its coding: the first precompressed copy the browser accepts that is not older
        than the file, else the file itself."""
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        modified = os.stat(file).st_mtime
        for coding, suffix in ENCODINGS:
            copy = file + suffix
            if coding in accepted and os.path.isfile(copy) and os.stat(copy).st_mtime >= modified:
                return copy, coding
        return file, None

    def answer(self, send_body):
        file = self.local_file()
        if file is None:
            self.send_error(404, "Not found")
            return
        sent, coding = self.chosen_copy(file)
        stat = os.stat(sent)
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + coding if coding else "")
        compressible = any(os.path.isfile(file + suffix) for _, suffix in ENCODINGS)
        asked = [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]
        status = 304 if tag in asked or "*" in asked else 200
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        # Every load asks whether the file changed (a 304 answers when not), so a new build shows at once.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        if status == 304:
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if send_body:
            with open(sent, "rb") as body:
                while chunk := body.read(1 << 16):
                    self.wfile.write(chunk)


def lan_addresses():
    """This machine's IPv4 addresses other than loopback, the one of the default route first."""
    found = []
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.connect(("192.0.2.1", 9))  # a documentation address: connecting a UDP socket sends nothing
        found.append(probe.getsockname()[0])
    except OSError:
        pass
    finally:
        probe.close()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.append(info[4][0])
    except OSError:
        pass
    unique = []
    for address in found:
        if not address.startswith("127.") and address != "0.0.0.0" and address not in unique:
            unique.append(address)
    return unique


def main():
    parser = argparse.ArgumentParser(description="Serves the web build's folder.")
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--port", type=int, default=8080)
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--host", default="127.0.0.1", help="the address to listen on (default 127.0.0.1)")
    where.add_argument("--lan", action="store_true", help="listen on every interface, for phones on this network")
    parser.add_argument("--quiet", action="store_true", help="no line for each request")
    options = parser.parse_args()

    root = os.path.realpath(options.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"web-serve: {root}/index.html is missing; run tools/web-build.sh first")
    host = "0.0.0.0" if options.lan else options.host
    Handler.root = root
    Handler.quiet = options.quiet
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer((host, options.port), Handler)
    except OSError as error:
        sys.exit(f"web-serve: cannot listen on {host}:{options.port}: {error.strerror}")
    port = server.server_address[1]
    print(f"web-serve: serving {root} on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
    if host == "0.0.0.0":
        addresses = lan_addresses()
        for address in addresses:
            print(f"web-serve: open http://{address}:{port}/ on a phone on this network", flush=True)
        if not addresses:
            print("web-serve: found no network address of this machine; is it on a network?", flush=True)
        print(f"web-serve: on this machine http://127.0.0.1:{port}/ (offline play and install need this one or "
              "https)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

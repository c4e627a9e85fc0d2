#!/usr/bin/env python3
"""Reference web service for Morvelo: account login, work upload, update
check, the tablet registry file and a page of published works.

It serves loopback only and keeps its works in a data folder. Run it with

    python3 tools/reference_service.py --port 8765 --accounts tools/accounts.txt

and point Morvelo at it (the build's default addresses already do; otherwise
set MORVELO_ACCOUNT_URL, MORVELO_UPDATE_URL, MORVELO_DOWNLOAD_URL and
MORVELO_SITE_URL to http://127.0.0.1:8765).

With --port 0 a free port is chosen; the first line on standard output is then
"PORT <number>", which is how the tests find it.
"""

import argparse
import base64
import gzip
import html
import json
import os
import secrets
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_REGISTRY_FILE = (
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vornel\\WinTab]\r\n"
    "\"Initialised\"=dword:00000001\r\n"
)


def load_accounts(path):
    """Lines "name password [disabled]"; "#" starts a comment."""
    accounts = {}
    if not path:
        return accounts
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) < 2:
                continue
            accounts[fields[0]] = {
                "password": fields[1],
                "disabled": len(fields) > 2 and fields[2] == "disabled",
            }
    return accounts


def parse_multipart(content_type, body):
    """Returns {name: (file_name or None, bytes)} of a multipart/form-data body."""
    boundary = None
    for piece in content_type.split(";"):
        piece = piece.strip()
        if piece.lower().startswith("boundary="):
            boundary = piece[len("boundary="):].strip('"')
    if not boundary:
        raise ValueError("no boundary")
    delimiter = b"--" + boundary.encode("latin-1")
    if not body.startswith(delimiter + b"\r\n"):
        raise ValueError("body does not start with the boundary")
    end = body.rfind(b"\r\n" + delimiter + b"--")
    if end < 0:
        raise ValueError("no closing boundary")
    inner = body[len(delimiter) + 2:end]
    fields = {}
    for chunk in inner.split(b"\r\n" + delimiter + b"\r\n"):
        head, sep, content = chunk.partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("part without a blank line")
        name = file_name = None
        for line in head.split(b"\r\n"):
            text = line.decode("latin-1")
            if text.lower().startswith("content-disposition:"):
                for item in text.split(";")[1:]:
                    key, _, value = item.strip().partition("=")
                    if key == "name":
                        name = value.strip('"')
                    elif key == "filename":
                        file_name = value.strip('"')
        if name is None:
            raise ValueError("part without a name")
        fields[name] = (file_name, content)
    return fields


class Service:
    def __init__(self, options):
        self.options = options
        self.accounts = load_accounts(options.accounts)
        self.data_dir = options.data_dir or tempfile.mkdtemp(prefix="morvelo-service-")
        os.makedirs(os.path.join(self.data_dir, "works"), exist_ok=True)
        self.lock = threading.Lock()
        self.tokens = {}
        self.last_request = {}
        self.port = 0

    def upload_address(self, user):
        token = secrets.token_hex(8)
        with self.lock:
            self.tokens[token] = user
        scheme = "vnls" if self.options.vnls else "http"
        return "%s://127.0.0.1:%d/space1/upload/%s" % (scheme, self.port, token)

    def works(self):
        root = os.path.join(self.data_dir, "works")
        found = []
        for entry in sorted(os.listdir(root), key=lambda n: int(n) if n.isdigit() else 0):
            meta_path = os.path.join(root, entry, "meta.json")
            if os.path.exists(meta_path):
                with open(meta_path, encoding="utf-8") as handle:
                    found.append((entry, json.load(handle)))
        return found

    def store_work(self, user, fields):
        with self.lock:
            root = os.path.join(self.data_dir, "works")
            number = len(os.listdir(root)) + 1
            folder = os.path.join(root, str(number))
            os.makedirs(folder)
        for name, target in (("image", "dave.jpg"), ("data", "dave.vnlf")):
            with open(os.path.join(folder, target), "wb") as handle:
                handle.write(fields[name][1])
        meta = {
            "user": user,
            "title": fields["title"][1].decode("gbk", errors="replace"),
            "summary": fields.get("summary", (None, b""))[1].decode("gbk", errors="replace"),
            "cat": fields.get("cat", (None, b""))[1].decode("latin-1"),
            "image_name": fields["image"][0],
            "data_name": fields["data"][0],
        }
        with open(os.path.join(folder, "meta.json"), "w", encoding="utf-8") as handle:
            json.dump(meta, handle, ensure_ascii=False)
        return number


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "MorveloReference/1.0"

    @property
    def service(self):
        return self.server.service

    def log_message(self, fmt, *args):
        if self.service.options.verbose:
            sys.stderr.write("service: " + (fmt % args) + "\n")

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def remember(self, body):
        with self.service.lock:
            self.service.last_request = {
                "method": self.command,
                "path": self.path,
                "request_line": self.requestline,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": base64.b64encode(body).decode("ascii"),
            }

    def reply(self, status, body=b"", content_type="text/plain; charset=gbk", headers=None):
        if isinstance(body, str):
            body = body.encode("gbk")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    # GET ------------------------------------------------------------------

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path != "/test/last-request":
            self.remember(b"")
        if url.path == "/" and "Morvelov" in query:
            return self.reply(200, self.service.options.update_reply)
        if url.path == "/wintabInit.reg":
            if self.service.options.registry_file:
                with open(self.service.options.registry_file, "rb") as handle:
                    return self.reply(200, handle.read(), "text/plain")
            return self.reply(200, DEFAULT_REGISTRY_FILE, "text/plain")
        if url.path in ("/", "/space.html"):
            return self.reply(200, self.works_page(), "text/html; charset=utf-8")
        if url.path.startswith("/works/"):
            return self.serve_work_file(url.path)
        if url.path == "/register.html":
            return self.reply(200, "<html><body>用户注册</body></html>", "text/html; charset=gbk")
        if url.path == "/sitecp.html":
            return self.reply(200, "<html><body>忘记密码</body></html>", "text/html; charset=gbk")
        return self.test_endpoint(url, query) or self.reply(404, "not found")

    def works_page(self):
        rows = []
        for number, meta in self.service.works():
            rows.append(
                '<li><img src="/works/%s/dave.jpg" width="160"> %s (%s) '
                '<a href="/works/%s/dave.vnlf">%s</a></li>'
                % (number, html.escape(meta["title"]), html.escape(meta["user"]), number,
                   html.escape(meta["data_name"] or "dave.vnlf")))
        return ("<html><head><meta charset=\"utf-8\"><title>Vornel原创空间</title></head>"
                "<body><h1>Vornel原创空间</h1><ul>%s</ul></body></html>" % "".join(rows)).encode("utf-8")

    def serve_work_file(self, path):
        parts = path.split("/")
        if len(parts) != 4 or not parts[2].isdigit() or parts[3] not in ("dave.jpg", "dave.vnlf"):
            return self.reply(404, "not found")
        file_path = os.path.join(self.service.data_dir, "works", parts[2], parts[3])
        if not os.path.exists(file_path):
            return self.reply(404, "not found")
        with open(file_path, "rb") as handle:
            kind = "image/jpeg" if parts[3].endswith(".jpg") else "application/octet-stream"
            return self.reply(200, handle.read(), kind)

    # POST -----------------------------------------------------------------

    def do_POST(self):
        body = self.read_body()
        self.remember(body)
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path == "/space1/login":
            return self.login(body)
        if url.path.startswith("/space1/upload/"):
            return self.upload(url.path[len("/space1/upload/"):], body)
        return self.test_endpoint(url, query) or self.reply(404, "not found")

    def login(self, body):
        form = urllib.parse.parse_qs(body.decode("ascii", errors="replace"), keep_blank_values=True)
        if self.service.options.login_reply is not None:
            return self.reply(200, self.service.options.login_reply)
        user = form.get("user", [""])[0]
        password = form.get("passwd", [""])[0]
        account = self.service.accounts.get(user)
        if account is None or account["disabled"]:
            return self.reply(200, "-1")
        if not secrets.compare_digest(account["password"].encode("utf-8"),
                                      password.encode("utf-8")):
            return self.reply(200, "1")
        return self.reply(200, self.service.upload_address(user))

    def upload(self, token, body):
        with self.service.lock:
            user = self.service.tokens.pop(token, None)
        if self.service.options.upload_delay > 0:
            time.sleep(self.service.options.upload_delay)
        if user is None:
            return self.reply(403, "")
        try:
            fields = parse_multipart(self.headers.get("Content-Type", ""), body)
            for name in ("image", "data", "title"):
                if name not in fields:
                    raise ValueError("missing field " + name)
        except ValueError as error:
            # The address stays valid, so the user may try again.
            with self.service.lock:
                self.service.tokens[token] = user
            return self.reply(400, str(error))
        self.service.store_work(user, fields)
        return self.reply(200, self.service.upload_address(user))

    # Endpoints for tests --------------------------------------------------

    def test_endpoint(self, url, query):
        if url.path == "/test/last-request":
            with self.service.lock:
                data = json.dumps(self.service.last_request).encode("utf-8")
            return self.reply(200, data, "application/json") or True
        if url.path == "/test/status":
            code = int(query.get("code", ["500"])[0])
            return self.reply(code, query.get("text", [""])[0].encode("utf-8")) or True
        if url.path == "/test/reply":
            return self.reply(200, query.get("text", [""])[0].encode("utf-8")) or True
        if url.path == "/test/gzip":
            data = gzip.compress(query.get("text", [""])[0].encode("utf-8"))
            return self.reply(200, data, headers={"Content-Encoding": "gzip"}) or True
        if url.path == "/test/redirect":
            # Redirects "left" more times, then answers "done".
            left = int(query.get("left", ["1000000"])[0])
            if left <= 0:
                return self.reply(200, "done") or True
            location = "/test/redirect?left=%d" % (left - 1)
            return self.reply(302, "", headers={"Location": location}) or True
        return False


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that give up (a cancelled upload, a redirect limit) are normal here.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    parser.add_argument("--accounts", help='file of lines "name password [disabled]"')
    parser.add_argument("--data-dir", help="where published works are kept")
    parser.add_argument("--vnls", action="store_true",
                        help='write upload addresses with "vnls" in place of "http"')
    parser.add_argument("--login-reply", help="answer every login with this text")
    parser.add_argument("--update-reply", default="", help="answer of GET /?Morvelov=")
    parser.add_argument("--registry-file", help="file served as /wintabInit.reg")
    parser.add_argument("--upload-delay", type=float, default=0.0,
                        help="seconds to wait before answering an upload")
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()

    service = Service(options)
    server = Server(("127.0.0.1", options.port), Handler)
    server.service = service
    service.port = server.server_address[1]
    print("PORT %d" % service.port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

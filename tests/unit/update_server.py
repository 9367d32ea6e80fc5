#!/usr/bin/env python3
"""The update server of the update-check test: an HTTPS server with the
test's own self-signed certificate and a plain HTTP server beside it, both on
127.0.0.1 at free ports. Prints "https PORT" and "http PORT", then serves
until killed. Every request is logged to LOG as "SCHEME PATH".

Paths (the update check asks for <server>/files/tessalineversion):
  /v/VERSION/...      the version file holds VERSION
  /vn/VERSION/...     VERSION and a line break
  /text/...           an error page's text, not a version
  /big/...            100 bytes, announced by Content-Length
  /bignolen/...       100 bytes with no Content-Length
  /redir-https/...    a redirect to /v/9.9/... on the HTTPS server
  /redir-http/...     a redirect to /v/9.9/... on the plain HTTP server
  /redir-body/...     a redirect to /v/9.9/... on the HTTPS server whose own
                      page (246 bytes, as a web server writes one) is larger
                      than any version file
  /hang/...           no answer for 30 s
  anything else       404
"""
import http.server
import socketserver
import ssl
import sys
import threading
import time

cert, key, log_path = sys.argv[1:4]
ports = {}
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, body, status=200, length=True):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, scheme, body=b""):
        self.send_response(302)
        self.send_header("Location", "%s://127.0.0.1:%d/v/9.9/files/tessalineversion"
                         % (scheme, ports[scheme]))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with log_lock, open(log_path, "a") as log:
            log.write("%s %s\n" % (self.server.scheme, self.path))
        parts = self.path.split("/")
        route = parts[1] if len(parts) > 1 else ""
        if route == "v":
            self.answer(parts[2].encode())
        elif route == "vn":
            self.answer(parts[2].encode() + b"\n")
        elif route == "text":
            self.answer(b"<html>Not here</html>")
        elif route == "big":
            self.answer(b"1" * 100)
        elif route == "bignolen":
            self.answer(b"1" * 100, length=False)
        elif route == "redir-https":
            self.redirect("https")
        elif route == "redir-http":
            self.redirect("http")
        elif route == "redir-body":
            page = (b"<html><head><title>302 Found</title></head><body><h1>Found</h1>"
                    b"<p>The document has moved <a href=\"/v/9.9/files/tessalineversion\">here</a>.</p>")
            self.redirect("https", page.ljust(246, b" "))
        elif route == "hang":
            time.sleep(30)
        else:
            self.answer(b"not found", status=404)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(scheme):
    server = Server(("127.0.0.1", 0), Handler)
    server.scheme = scheme
    if scheme == "https":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    ports[scheme] = server.server_address[1]
    return server


servers = [serve("https"), serve("http")]
print("https %d" % ports["https"])
print("http %d" % ports["http"], flush=True)
for server in servers:
    threading.Thread(target=server.serve_forever, daemon=True).start()
threading.Event().wait()

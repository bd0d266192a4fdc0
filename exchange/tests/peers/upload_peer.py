#!/usr/bin/env python3
"""The local web service of the XML upload, on 127.0.0.1: prints its port, then answers up to
--count form posts. Each reply is 200 with the next --reply text (empty when they run out), or
--status for all. Writes <report>.N with the uploaded file's bytes and, per post, a line to
<report>: path, file name, and the files of --watch with their modes at the time of the post."""
import argparse
import email
import email.policy
import http.server
import os
import stat

p = argparse.ArgumentParser()
p.add_argument("--report", required=True)
p.add_argument("--count", type=int, default=1)
p.add_argument("--status", type=int, default=200)
p.add_argument("--reply", action="append", default=[])
p.add_argument("--watch")
args = p.parse_args()
posts = []


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        n = len(posts)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        msg = email.message_from_bytes(
            b"Content-Type: " + self.headers.get("Content-Type").encode() + b"\r\n\r\n" + body,
            policy=email.policy.default)
        filename = ""
        for part in msg.iter_parts():
            if part.get_filename() is not None:
                filename = part.get_filename()
                open("%s.%d" % (args.report, n), "wb").write(part.get_payload(decode=True))
        watched = []
        if args.watch:
            for name in sorted(os.listdir(args.watch)):
                mode = stat.S_IMODE(os.stat(os.path.join(args.watch, name)).st_mode)
                watched.append("%s:%o" % (name, mode))
        posts.append("%s %s %s" % (self.path, filename, ",".join(watched)))
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(posts) + "\n")
        reply = (args.reply[n] if n < len(args.reply) else "").encode("utf-8")
        self.send_response(args.status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.timeout = 240  # the tests' limit for an event (testing/Waiting.h)
for _ in range(args.count):
    server.handle_request()

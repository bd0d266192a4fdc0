#!/usr/bin/env python3
"""A web server for one POST on 127.0.0.1. Prints its port; writes a report of the request
(request line, user agent, content type, the form fields as the email module parses them) and
the request body to <report>.body. Answers --status; a 200 reply is sent chunked."""
import argparse
import email
import email.policy
import http.server
import ssl

p = argparse.ArgumentParser()
p.add_argument("--report", required=True)
p.add_argument("--status", type=int, default=200)
p.add_argument("--tls-cert")
p.add_argument("--tls-key")
p.add_argument("--reply-file", help="bytes of the 200 reply")
p.add_argument("--cut", action="store_true", help="close before the 200 reply's last chunk")
args = p.parse_args()

REPLY = ("結果=OK\n" + "x" * 700 + "\n終わり").encode("utf-8")
if args.reply_file:
    REPLY = open(args.reply_file, "rb").read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        lines = ["request: %s %s" % (self.command, self.path),
                 "user-agent: %s" % self.headers.get("User-Agent"),
                 "content-type: %s" % self.headers.get("Content-Type")]
        open(args.report + ".body", "wb").write(body)
        msg = email.message_from_bytes(
            b"Content-Type: " + self.headers.get("Content-Type").encode() + b"\r\n\r\n" + body,
            policy=email.policy.default)
        lines.append("defects: %d" % sum(len(part.defects) for part in msg.walk()))
        for part in msg.iter_parts():
            name = part.get_param("name", header="content-disposition")
            data = part.get_payload(decode=True)
            filename = part.get_filename()
            if filename is not None:
                lines.append("file %s %s: %s" % (name, filename, data.hex()))
            else:
                lines.append("field %s: %s" % (name, data.hex()))
        open(args.report, "w", encoding="utf-8").write("\n".join(lines) + "\n")
        self.send_response(args.status)
        if args.status != 200:
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")
            return
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.end_headers()
        for i in range(0, len(REPLY), 100):
            chunk = REPLY[i:i + 100]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.flush()
        if args.cut:
            self.close_connection = True
            return
        self.wfile.write(b"0\r\n\r\n")


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
if args.tls_cert:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.tls_cert, args.tls_key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.timeout = 240  # the tests' limit for an event (testing/Waiting.h)
server.handle_request()

#!/usr/bin/env python3
"""Parses a mail message with the email module (policy default) and writes a report of
"key: value" lines; the text body goes to <out>.body (UTF-8), attachment i to <out>.att<i>."""
import email
import email.policy
import hashlib
import sys

source, out = sys.argv[1], sys.argv[2]
raw = open(source, "rb").read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
lines = []
header_block = raw.split(b"\r\n\r\n", 1)[0]
lines.append("top-content-type-count: %d" % sum(
    1 for l in header_block.split(b"\r\n") if l.lower().startswith(b"content-type:")))
lines.append("content-type: " + msg.get_content_type())
lines.append("subject: " + str(msg["subject"]))
lines.append("from: " + str(msg["from"]))
lines.append("from-address: " + (msg["from"].addresses[0].addr_spec if msg["from"] else ""))
lines.append("to: " + str(msg["to"]))
defects = 0
attachments = 0
for part in msg.walk():
    found = list(part.defects)
    for h in part.keys():
        found += list(getattr(part[h], "defects", ()))
    for d in found:
        lines.append("defect: %s %s" % (type(d).__name__, d))
    defects += len(found)
    if part.is_multipart():
        continue
    if part.get_content_disposition() == "attachment":
        data = part.get_payload(decode=True)
        open("%s.att%d" % (out, attachments), "wb").write(data)
        lines.append("attachment: %s %d" % (part.get_filename(), len(data)))
        attachments += 1
    else:
        lines.append("text-charset: " + str(part.get_content_charset()))
        open(out + ".body", "w", encoding="utf-8", newline="").write(part.get_content())
lines.append("defects: %d" % defects)
open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")

#!/usr/bin/env python3
"""Writes the proper samples of data/TEMPLATE from the readable sources of sample-templates/proper:
definition files (definitions.tsv), RTF templates (UTF-8 sources, double-byte characters written as
\\'xx escapes), Word and Excel templates (their XML parts, zipped with fixed dates so that a rerun gives
the same bytes; the .xlsm is the .xlsx parts as a macro-enabled book) and the user table layout (.TBL,
from its .TBL.tsv). Usage: make-proper-samples.py <source folder> <output folder>."""
import os
import struct
import sys
import zipfile

src, out = sys.argv[1], sys.argv[2]


def cp932(text):
    return text.encode("cp932")


def rtf_bytes(text):
    body = bytearray()
    for ch in text:
        b = ch.encode("cp932")
        if len(b) == 2:
            body += b"\\'%02x\\'%02x" % (b[0], b[1])
        else:
            body += b
    return bytes(body).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def zip_parts(folder, name, content_types=None):
    parts = []
    for root, _, files in os.walk(folder):
        for f in files:
            full = os.path.join(root, f)
            parts.append((os.path.relpath(full, folder).replace(os.sep, "/"), full))
    # [Content_Types].xml first, then the parts by name: the same order on every run.
    parts.sort(key=lambda p: (p[0] != "[Content_Types].xml", p[0]))
    path = os.path.join(out, name)
    with zipfile.ZipFile(path, "w") as z:
        for member, full in parts:
            with open(full, "rb") as f:
                data = f.read().replace(b"\r\n", b"\n").rstrip(b"\n")
            if member == "[Content_Types].xml" and content_types:
                data = data.replace(*content_types)
            info = zipfile.ZipInfo(member, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, data, compresslevel=6)


# The framework archive forms of the table layout.
def b(v):
    return struct.pack("<B", v)


def h(v):
    return struct.pack("<h", v)


def i32(v):
    return struct.pack("<i", v)


def u32(v):
    return struct.pack("<I", v)


def s(text):
    data = cp932(text)
    assert len(data) < 0xFF
    return b(len(data)) + data


def cell(text, top, bottom):
    # version 4: text, size, font, style, hidden, merged above, merged below, alignment, vertical
    # alignment, borders (left, top, bottom, right), character scale, paddings, line spacing,
    # vertical text, diagonals.
    return (b(4) + s(text) + h(21) + s("ＭＳ 明朝") + b(0) + i32(0) + i32(0) + i32(0) + b(0) + b(1) +
            b(1) + b(top) + b(bottom) + b(1) + h(100) + h(28) + h(28) + h(0) + i32(0) + b(0) + b(0))


def block(rows):
    columns = max((len(r) for r in rows), default=0)
    data = b(2) + h(len(rows)) + h(columns) + h(0) + i32(len(rows) * columns)
    for r in rows:
        for c in range(columns):
            data += cell(r[c] if c < len(r) else "", 1, 1)
    data += i32(len(rows)) + b"".join(u32(360) for _ in rows)
    return data + h(0) * 4


def table_layout(tsv):
    widths, header, item, per_page = [], [], [], 0
    for line in open(tsv, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        kind, *cells = line.split("\t")
        if kind == "widths":
            widths = [int(c) for c in cells]
        elif kind == "header":
            header.append(cells)
        elif kind == "item":
            item.append(cells)
        elif kind == "items":
            per_page = int(cells[0])
    # version 2, reserved, row source, left edge; header, footer and item blocks; items a page, no
    # continuation blocks; filter, switch, shrink, cell gap; column widths; stage mask and option.
    data = b(2) + b(0) + b(0) + h(200) + block(header) + block([]) + block(item)
    data += h(per_page) + i32(0) + i32(0) + b(0) + b(0) + i32(0) + h(99)
    data += i32(len(widths)) + b"".join(u32(w) for w in widths)
    return data + i32(0) + b(0)


for line in open(os.path.join(src, "definitions.tsv"), encoding="utf-8"):
    line = line.rstrip("\n")
    if not line or line.startswith("#"):
        continue
    name, category, document, template, remark, select, script = (line.split("\t") + [""] * 7)[:7]
    text = '"%s","%s","%s","%s",0,0,%s\r\n' % (category, document, template, remark, select)
    for command in filter(None, (c.strip() for c in script.split(" ; "))):
        text += command + "\r\n"
    write(name, cp932(text))

for entry in sorted(os.listdir(src)):
    full = os.path.join(src, entry)
    if entry.endswith(".rtf"):
        write(entry, rtf_bytes(open(full, encoding="utf-8").read()))
    elif entry.endswith(".docx"):
        zip_parts(full, entry)
    elif entry.endswith(".xlsx"):
        zip_parts(full, entry)
        macro = entry[:-5] + "マクロ.xlsm"
        zip_parts(full, macro, (b"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                                       b"application/vnd.ms-excel.sheet.macroEnabled.main+xml"))
    elif entry.endswith(".TBL.tsv"):
        write(entry[:-4], table_layout(full))

#!/usr/bin/env python3
"""An SMTP server for one session on 127.0.0.1. Prints its port, writes what the client sent
(one "C: " line per command, "TLS: started" when the session moved onto TLS) and the message."""
import argparse
import asyncio
import base64
import ssl
import sys

p = argparse.ArgumentParser()
p.add_argument("--transcript", required=True)
p.add_argument("--message")
p.add_argument("--tls-cert")
p.add_argument("--tls-key")
p.add_argument("--auth", help="USER:PASS accepted by AUTH LOGIN")
p.add_argument("--split", action="store_true", help="EHLO reply of six lines in two writes")
p.add_argument("--no-ehlo", action="store_true")
p.add_argument("--refuse", action="append", default=[])
p.add_argument("--greeting", default="220 velto-test ESMTP ready")
p.add_argument("--silent", action="store_true")
p.add_argument("--hang", choices=["STARTTLS", "AUTH", "EHLO-DRIP", "DATA", "QUIT"],
               help="at that step answer nothing more (EHLO-DRIP: an EHLO reply a byte at a time, never ended), "
                    "noting HANG, until the client goes")
args = p.parse_args()

log = open(args.transcript, "w", encoding="utf-8", newline="\n")


def note(text):
    log.write(text + "\n")
    log.flush()


async def session(reader, writer):
    tls = False

    async def send(line):
        writer.write(line.encode() + b"\r\n")
        await writer.drain()

    async def read_line():
        data = await reader.readline()
        if not data:
            raise EOFError
        return data

    async def hang():
        note("HANG")
        while await reader.read(4096):
            pass
        raise EOFError

    async def drip():
        note("HANG")
        while True:
            for b in b"250-velto-test takes its time\r\n":
                writer.write(bytes([b]))
                await writer.drain()
                await asyncio.sleep(0.01)

    try:
        if args.silent:
            await asyncio.sleep(30)
            return
        await send(args.greeting)
        while True:
            raw = await read_line()
            line = raw.decode("latin-1").rstrip("\r\n")
            note("C: " + line)
            verb = line.split(" ")[0].upper()
            if verb == "EHLO":
                if args.hang == "EHLO-DRIP":
                    await drip()
                if args.no_ehlo:
                    await send("502 command not implemented")
                    continue
                lines = ["velto-test greets you", "PIPELINING", "SIZE 10240000", "8BITMIME"]
                if args.tls_cert and not tls:
                    lines.append("STARTTLS")
                if args.auth:
                    lines.append("AUTH LOGIN PLAIN")
                lines.append("HELP")
                text = "".join("250-%s\r\n" % l for l in lines[:-1]) + "250 %s\r\n" % lines[-1]
                data = text.encode()
                if args.split:
                    cut = len(data) // 2 + 3
                    writer.write(data[:cut])
                    await writer.drain()
                    await asyncio.sleep(0.3)
                    writer.write(data[cut:])
                else:
                    writer.write(data)
                await writer.drain()
            elif verb == "HELO":
                await send("250 velto-test")
            elif verb == "STARTTLS" and args.tls_cert and not tls:
                await send("220 go ahead")
                if args.hang == "STARTTLS":
                    await hang()
                ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                ctx.load_cert_chain(args.tls_cert, args.tls_key)
                try:
                    await writer.start_tls(ctx)
                except Exception as e:  # the client refused the certificate
                    note("TLS: failed")
                    return
                tls = True
                note("TLS: started")
            elif verb == "AUTH" and args.auth:
                if args.hang == "AUTH":
                    await hang()
                await send("334 VXNlcm5hbWU6")
                user = (await read_line()).decode().strip()
                note("C: " + user)
                await send("334 UGFzc3dvcmQ6")
                password = (await read_line()).decode().strip()
                note("C: " + password)
                got = base64.b64decode(user).decode() + ":" + base64.b64decode(password).decode()
                note("AUTH: " + ("ok" if got == args.auth else "bad") + (" tls" if tls else " clear"))
                await send("235 accepted" if got == args.auth else "535 authentication failed")
            elif verb == "MAIL":
                await send("250 sender ok")
            elif verb == "RCPT":
                address = line[line.find("<") + 1:line.rfind(">")]
                if address in args.refuse:
                    await send("550 no such user here")
                else:
                    await send("250 recipient ok")
            elif verb == "DATA":
                await send("354 end with <CRLF>.<CRLF>")
                wire = bytearray()
                message = bytearray()
                while True:
                    raw = await read_line()
                    wire += raw
                    if raw == b".\r\n":
                        break
                    message += raw[1:] if raw.startswith(b".") else raw
                if args.message:
                    open(args.message, "wb").write(bytes(message))
                    open(args.message + ".wire", "wb").write(bytes(wire))
                if args.hang == "DATA":
                    await hang()
                await send("250 queued")
            elif verb == "RSET":
                await send("250 reset")
            elif verb == "QUIT":
                if args.hang == "QUIT":
                    await hang()
                await send("221 bye")
                return
            else:
                await send("500 unknown command")
    except (EOFError, ConnectionError):
        note("EOF")
    finally:
        writer.close()
        done.set()


async def main():
    global done
    done = asyncio.Event()
    server = await asyncio.start_server(session, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(done.wait(), 240)  # the tests' limit for an event (testing/Waiting.h)
    except asyncio.TimeoutError:
        pass
    server.close()


asyncio.run(main())

#!/usr/bin/env python3
"""A scripted HTTP server for the release-list tests: it answers every request the same way
(the mode) and logs what it received.

    httpserver.py --mode MODE [--port 80] [--bind 0.0.0.0] [--body FILE] [--log FILE]
                  [--ready FILE] [--max-seconds 120] [--size BYTES] [--chunk BYTES]
                  [--delay SECONDS]

Modes:
    ok                 200, Content-Length, the body, connection closed
    ok-nolength        200 without Content-Length, the body, connection closed
    keepalive          200, Content-Length, "Connection: keep-alive"; the connection stays
                       open after the body until the client closes it
    keepalive-nolength 200 without Content-Length, kept open: the client can only time out
    notfound           404 with a small HTML page
    redirect           302 to /elsewhere.xml with a small HTML page
    html               200 with an HTML page (not XML)
    stall              reads the request, never answers
    stall-body         headers with Content-Length and the first half of the body, then
                       nothing more
    slow               200 with Content-Length, the body in --chunk bytes every --delay s
    oversize           200 with Content-Length --size and that many bytes
    oversize-nolength  --size bytes without Content-Length, then close
    endless-header     a status line, then one header line that never ends (--chunk bytes
                       every --delay s, 0: as fast as the client takes them)
    many-headers       a status line, then header lines that never end
    headers-only       200 with Content-Length and the headers; no body, the connection
                       stays open
    short-length       Content-Length larger than the body, then close
    nested             200 with a release list opening --size elements that never close
    drip-headers       the status line and headers one byte every --delay s

Each request is logged as it arrived: the request line, one "Name: value" line per header,
then an empty line.
The ready file is written once the port listens. The server ends by itself after
--max-seconds, and on SIGTERM.
"""

import argparse
import os
import signal
import socket
import sys
import threading
import time

HTML_PAGE = (b"<!DOCTYPE html>\n<html><head><title>Welcome</title></head>\n"
             b"<body><p>Nothing here<br></p></body></html>\n")

stop = threading.Event()
log_lock = threading.Lock()


def read_request(conn):
    """Request line and headers (up to 64 KiB); None when the client closed first."""
    data = b""
    while b"\r\n\r\n" not in data and b"\n\n" not in data:
        if len(data) > 65536:
            return None
        try:
            chunk = conn.recv(4096)
        except OSError:
            return None
        if not chunk:
            return None
        data += chunk
    head = data.replace(b"\r\n", b"\n").split(b"\n\n", 1)[0].decode("latin-1")
    lines = head.split("\n")
    headers = []
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers.append([name.strip(), value.strip()])
    return {"request_line": lines[0], "headers": headers}


def log_request(path, req):
    if not path:
        return
    with log_lock:
        with open(path, "a") as f:
            lines = [req["request_line"]] + [f"{k}: {v}" for k, v in req["headers"]]
            f.write("\n".join(lines) + "\n\n")
            f.flush()


def send(conn, data):
    try:
        conn.sendall(data)
        return True
    except OSError:
        return False


def head(status, fields):
    lines = [f"HTTP/1.1 {status}"] + [f"{k}: {v}" for k, v in fields] + ["", ""]
    return "\r\n".join(lines).encode("latin-1")


def hold(conn, until_closed=True):
    """Keeps the connection open until the client closes it or the server stops."""
    conn.settimeout(0.2)
    while not stop.is_set():
        try:
            if conn.recv(4096) == b"" and until_closed:
                return
        except socket.timeout:
            continue
        except OSError:
            return


def answer(conn, args, body):
    mode = args.mode
    xml = [("Content-Type", "text/xml")]
    if mode == "ok":
        send(conn, head("200 OK", xml + [("Content-Length", len(body)), ("Connection", "close")]) + body)
    elif mode == "ok-nolength":
        send(conn, head("200 OK", xml + [("Connection", "close")]) + body)
    elif mode == "keepalive":
        send(conn, head("200 OK", xml + [("Content-Length", len(body)), ("Connection", "keep-alive")]) + body)
        hold(conn)
    elif mode == "keepalive-nolength":
        send(conn, head("200 OK", xml + [("Connection", "keep-alive")]) + body)
        hold(conn)
    elif mode == "notfound":
        send(conn, head("404 Not Found", [("Content-Type", "text/html"), ("Content-Length", len(HTML_PAGE))]) + HTML_PAGE)
    elif mode == "redirect":
        send(conn, head("302 Found", [("Location", "/elsewhere.xml"), ("Content-Type", "text/html"),
                                      ("Content-Length", len(HTML_PAGE))]) + HTML_PAGE)
    elif mode == "html":
        send(conn, head("200 OK", [("Content-Type", "text/html"), ("Content-Length", len(HTML_PAGE))]) + HTML_PAGE)
    elif mode == "stall":
        hold(conn)
    elif mode == "stall-body":
        half = body[: max(1, len(body) // 2)]
        send(conn, head("200 OK", xml + [("Content-Length", len(body))]) + half)
        hold(conn)
    elif mode == "slow":
        if not send(conn, head("200 OK", xml + [("Content-Length", len(body)), ("Connection", "close")])):
            return
        for i in range(0, len(body), args.chunk):
            if stop.is_set() or not send(conn, body[i:i + args.chunk]):
                return
            time.sleep(args.delay)
    elif mode in ("oversize", "oversize-nolength"):
        fields = xml + ([("Content-Length", args.size)] if mode == "oversize" else [])
        if not send(conn, head("200 OK", fields + [("Connection", "close")])):
            return
        block = b"<!-- " + b"x" * 65526 + b" -->\n"
        sent = 0
        while sent < args.size and not stop.is_set():
            piece = block[: min(len(block), args.size - sent)]
            if not send(conn, piece):
                return
            sent += len(piece)


def stream(conn, piece, args):
    """Sends `piece` again and again until the client goes or the server stops."""
    while not stop.is_set():
        if not send(conn, piece):
            return
        if args.delay > 0:
            time.sleep(args.delay)


def hostile(conn, args, body):
    """The hostile-server modes; False when `mode` is none of them."""
    mode = args.mode
    xml = [("Content-Type", "text/xml")]
    if mode == "endless-header":
        if send(conn, b"HTTP/1.1 200 OK\r\nX-Endless: "):
            stream(conn, b"a" * (args.chunk if args.delay > 0 else 65536), args)
    elif mode == "many-headers":
        if send(conn, b"HTTP/1.1 200 OK\r\n"):
            stream(conn, b"".join(b"X-Many-%d: value\r\n" % i for i in range(1000)), args)
    elif mode == "headers-only":
        send(conn, head("200 OK", xml + [("Content-Length", max(len(body), 1000))]))
        hold(conn)
    elif mode == "short-length":
        send(conn, head("200 OK", xml + [("Content-Length", len(body) + 1000), ("Connection", "close")]) + body)
    elif mode == "nested":
        if send(conn, head("200 OK", xml + [("Connection", "close")]) +
                b'<?xml version="1.0" encoding="UTF-8"?>\n<FirmwareRelease>'):
            send(conn, b"<a>" * args.size)
    elif mode == "drip-headers":
        for byte in head("200 OK", xml + [("Content-Length", len(body))]):
            if stop.is_set() or not send(conn, bytes([byte])):
                return True
            time.sleep(args.delay)
        send(conn, body)
    else:
        return False
    return True


def serve_one(conn, args, body):
    try:
        conn.settimeout(30)
        req = read_request(conn)
        if req is None:
            return
        log_request(args.log, req)
        if not hostile(conn, args, body):
            answer(conn, args, body)
    finally:
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", required=True)
    p.add_argument("--port", type=int, default=80)
    p.add_argument("--bind", default="0.0.0.0")
    p.add_argument("--body", default=None)
    p.add_argument("--log", default=None)
    p.add_argument("--ready", default=None)
    p.add_argument("--max-seconds", type=float, default=120)
    p.add_argument("--size", type=int, default=8 * 1024 * 1024)
    p.add_argument("--chunk", type=int, default=256)
    p.add_argument("--delay", type=float, default=0.05)
    args = p.parse_args()

    body = b""
    if args.body:
        with open(args.body, "rb") as f:
            body = f.read()

    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((args.bind, args.port))
    srv.listen(16)
    srv.settimeout(0.2)
    if args.ready:
        tmp = args.ready + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{os.getpid()}\n")
        os.rename(tmp, args.ready)

    deadline = time.monotonic() + args.max_seconds
    while not stop.is_set() and time.monotonic() < deadline:
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        except OSError:
            break
        threading.Thread(target=serve_one, args=(conn, args, body), daemon=True).start()
    stop.set()
    srv.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

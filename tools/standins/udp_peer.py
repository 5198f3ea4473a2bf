#!/usr/bin/env python3
"""Stands in for the UDP half of the Vivado-side package: sends its requests to the program and
prints every datagram that comes back, decoded.

    udp_peer.py [--listen-port N] [--app-port N]

Listens on 127.0.0.1 (port 0: any free one) and prints "listening <port>". Commands, one per line
on standard input, each acknowledged with "sent <command>" once its datagram is out:

    app <port>                          where the program listens (default 45454)
    query <uuid>                        code 0 with this peer's pid, "127.0.0.1" and host name
    front <pid> <address>               code 1
    link <pid> <address> <port> [a ...] code 2 naming the addresses a ...
    linkcount <pid> <address> <count> <port> [a ...]
                                        code 2 with <count> written in place of the real count
    accepted                            code 131
    badid <uuid>                        a query under another protocol identifier

Each received datagram is printed as one JSON object on one line: its code and fields by name,
or {"error": ...} when it cannot be read.

The encoding is the package's own reading of the datagram tables, kept apart from the program's
code: Qt's QDataStream defaults, big-endian; QString as a 32-bit byte count (0xFFFFFFFF: null)
and UTF-16BE; QUuid as 16 bytes in RFC 4122 order; bool as one byte.
"""

import json
import os
import select
import socket
import struct
import sys
import uuid

PROTOCOL_ID = "5B2D7E41-93A6-4C0F-8E1D-6A7F2C94B03E"
OTHER_PROTOCOL_ID = "00000000-1111-2222-3333-444444444444"


def log_start():
    path = os.environ.get("VELDRIX_STANDIN_LOG")
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write(json.dumps({"tool": "udp_peer.py", "argv": sys.argv, "cwd": os.getcwd(),
                                "pid": os.getpid()}) + "\n")


def qstring(text):
    if text is None:
        return struct.pack(">I", 0xFFFFFFFF)
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def header(code, protocol=PROTOCOL_ID):
    return qstring(protocol) + struct.pack(">i", code)


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("datagram too short")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def int32(self):
        return struct.unpack(">i", self.take(4))[0]

    def int64(self):
        return struct.unpack(">q", self.take(8))[0]

    def boolean(self):
        value = self.take(1)[0]
        if value not in (0, 1):
            raise ValueError("bad bool %d" % value)
        return value == 1

    def string(self):
        count = struct.unpack(">I", self.take(4))[0]
        if count == 0xFFFFFFFF:
            return None
        if count % 2:
            raise ValueError("odd string byte count")
        return self.take(count).decode("utf-16-be")

    def uuid(self):
        return "{%s}" % uuid.UUID(bytes=self.take(16))


def decode(data):
    r = Reader(data)
    protocol = r.string()
    if protocol != PROTOCOL_ID:
        return {"error": "protocol id %r" % protocol}
    code = r.int32()
    out = {"code": code}
    if code == 128:
        out["word"] = r.int32()
        out["project"] = r.string()
        out["pid"] = r.int64()
        out["address"] = r.string()
        out["host"] = r.string()
        out["uuid"] = r.uuid()
    elif code in (3, 129):
        out["pid"] = r.int64()
        out["address"] = r.string()
    elif code == 130:
        out["pid"] = r.int64()
        out["address"] = r.string()
        out["ok"] = r.boolean()
    else:
        out["error"] = "unexpected code"
    if r.at != len(data):
        out["trailing"] = len(data) - r.at
    return out


def address_arg(text):
    # "null" stands for a null string, "-" for the empty one.
    return None if text == "null" else ("" if text == "-" else text)


def build(words, state):
    command = words[0]
    if command == "query":
        return header(0) + struct.pack(">q", os.getpid()) + qstring("127.0.0.1") + \
            qstring(socket.gethostname()) + uuid.UUID(words[1]).bytes
    if command == "badid":
        return header(0, OTHER_PROTOCOL_ID) + struct.pack(">q", os.getpid()) + \
            qstring("127.0.0.1") + qstring(socket.gethostname()) + uuid.UUID(words[1]).bytes
    if command == "front":
        return header(1) + struct.pack(">q", int(words[1])) + qstring(address_arg(words[2]))
    if command == "link":
        pid, address, port, addresses = int(words[1]), address_arg(words[2]), int(words[3]), words[4:]
        return header(2) + struct.pack(">q", pid) + qstring(address) + \
            struct.pack(">I", len(addresses)) + b"".join(qstring(a) for a in addresses) + \
            struct.pack(">i", port)
    if command == "linkcount":
        pid, address, count, port = int(words[1]), address_arg(words[2]), int(words[3], 0), int(words[4])
        addresses = words[5:]
        return header(2) + struct.pack(">q", pid) + qstring(address) + struct.pack(">I", count) + \
            b"".join(qstring(a) for a in addresses) + struct.pack(">i", port)
    if command == "accepted":
        return header(131) + struct.pack(">q", os.getpid()) + qstring("127.0.0.1")
    raise ValueError("unknown command " + command)


def main():
    log_start()
    listen_port = 0
    app_port = 45454
    args = sys.argv[1:]
    while args:
        key = args.pop(0)
        if key == "--listen-port":
            listen_port = int(args.pop(0))
        elif key == "--app-port":
            app_port = int(args.pop(0))
        else:
            sys.exit("unknown option " + key)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", listen_port))
    print("listening %d" % sock.getsockname()[1], flush=True)
    state = {}
    while True:
        ready, _, _ = select.select([sock, sys.stdin], [], [])
        if sock in ready:
            data, _ = sock.recvfrom(65536)
            try:
                print(json.dumps(decode(data)), flush=True)
            except (ValueError, UnicodeDecodeError) as e:
                print(json.dumps({"error": str(e)}), flush=True)
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                return
            words = line.split()
            if not words:
                continue
            if words[0] == "app":
                app_port = int(words[1])
            else:
                try:
                    sock.sendto(build(words, state), ("127.0.0.1", app_port))
                except (ValueError, IndexError) as e:
                    print(json.dumps({"error": str(e)}), flush=True)
                    continue
            print("sent " + line.strip(), flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A stand-in Zorv written from docs/zorv-link.md alone (Python standard library only).

Every layout, message number and name it uses is read from the document's tables at start, so a
table that does not match what the editor sends or expects makes the test that runs this peer
fail. It publishes its ID record, logs every thread message it receives as one line, and while
key reporting is on sends the given key events to the window that asked for them.

Log lines: "ready <T>", "msg <message> wparam <w> lparam <l>", "short <n>" (a datagram shorter
than the thread message layout), "sent key <vk> <scan> <flags> <down> to <H>".
"""

import argparse
import fcntl
import os
import re
import signal
import socket
import stat
import struct
import sys

PACK = {"u8": "<B", "u16": "<H", "u32": "<I", "u64": "<Q"}


def section_table(text, heading):
    """The rows (lists of cells, backticks removed) of the first table after `### heading`."""
    lines = text.splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == "### " + heading)
    except StopIteration:
        sys.exit("zorv_peer: the document has no section '%s'" % heading)
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if line.startswith("|"):
            rows.append([c.strip().replace("`", "") for c in line.strip().strip("|").split("|")])
        elif rows:
            break
    if len(rows) < 3:
        sys.exit("zorv_peer: no table under '%s'" % heading)
    return rows[2:]  # past the header and its separator line


class Layout:
    """A packed record: fields by name, each (offset, size or None for "rest", type)."""

    def __init__(self, text, heading):
        self.fields = {}
        self.size = 0
        for offset, size, typ, field, *_ in section_table(text, heading):
            n = None if size == "rest" else int(size)
            self.fields[field] = (int(offset), n, typ)
            self.size = max(self.size, int(offset) + (n or 0))

    def pack(self, values):
        out = bytearray(self.size)
        for name, value in values.items():
            offset, size, typ = self.fields[name]
            if typ == "bytes":
                data = bytes(value) if size is None else bytes(value)[:size]
                if size is None:
                    out[offset:] = data
                else:
                    out[offset:offset + len(data)] = data
            else:
                struct.pack_into(PACK[typ], out, offset, value)
        return bytes(out)

    def unpack(self, data):
        values = {}
        for name, (offset, size, typ) in self.fields.items():
            if typ in PACK:
                values[name] = struct.unpack_from(PACK[typ], data, offset)[0]
        return values


class Document:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.record = Layout(text, "ID record layout")
        self.thread_message = Layout(text, "Thread message layout")
        self.copy_data = Layout(text, "Copy-data layout")
        self.key_report = Layout(text, "Key report layout")
        self.messages = {row[0]: int(row[1].split()[0]) for row in section_table(text, "Message numbers")}
        self.names = {row[1]: row[0] for row in section_table(text, "Names in the folder")}

    def name(self, kind, number=None):
        template = self.names[kind]
        return re.sub(r"<[A-Z]>", str(number), template) if number is not None else template


def user_folder():
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    base = os.path.join(runtime, "zorv") if runtime and os.path.isdir(runtime) else "/tmp/zorv-%d" % os.geteuid()
    try:
        os.mkdir(base, 0o700)
        os.chmod(base, 0o700)
    except FileExistsError:
        pass
    st = os.lstat(base)
    if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.geteuid() or stat.S_IMODE(st.st_mode) != 0o700:
        sys.exit("zorv_peer: unusable folder " + base)
    return base


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--doc", required=True, help="docs/zorv-link.md")
    parser.add_argument("--exe-path", required=True, help="the executable to publish in the record")
    parser.add_argument("--log", required=True, help="file the log lines are appended to")
    parser.add_argument("--keys", default="", help='key events "vk,scan,flags,down;..." sent at every start of reporting')
    args = parser.parse_args()

    doc = Document(args.doc)
    keys = [tuple(int(v) for v in k.split(",")) for k in args.keys.split(";") if k]
    log = open(args.log, "a", buffering=1, encoding="utf-8")
    folder = user_folder()
    thread = os.getpid()

    sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sock_path = os.path.join(folder, doc.name("thread socket", thread))
    sock.bind(sock_path)
    sock.settimeout(0.2)

    record_path = os.path.join(folder, doc.name("ID record"))
    record_fd = os.open(record_path, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o600)
    fcntl.flock(record_fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    path = args.exe_path.encode("cp1250")
    os.write(record_fd, doc.record.pack({"magic": 0x515A, "thread": thread,
                                         "path length": len(path), "path": path}))

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    log.write("ready %d\n" % thread)

    start_stop = doc.messages["WM_USER+1"]
    while not stopping:
        try:
            data = sock.recv(65536)
        except socket.timeout:
            continue
        except InterruptedError:
            continue
        if len(data) < doc.thread_message.size:
            log.write("short %d\n" % len(data))
            continue
        m = doc.thread_message.unpack(data)
        log.write("msg %d wparam %d lparam %d\n" % (m["message"], m["wParam"], m["lParam"]))
        if m["message"] != start_stop or m["wParam"] == 0:
            continue
        window = m["wParam"]
        target = os.path.join(folder, doc.name("window socket", window))
        out = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        for vk, scan, flags, down in keys:
            block = doc.key_report.pack({"vkCode": vk, "ScanCode": scan, "flags": flags, "down": down})
            datagram = doc.copy_data.pack({"message": doc.messages["WM_COPYDATA"], "wParam": 0,
                                           "dwData": 0, "data": block})
            out.sendto(datagram, target)
            log.write("sent key %d %d %d %d to %d\n" % (vk, scan, flags, down, window))
        out.close()

    os.unlink(record_path)
    os.close(record_fd)
    os.unlink(sock_path)
    sock.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""fake_display.py -- a display server that is no server, for the window
tests: it listens on a Unix socket and, for each connection, hangs up at
once ("hangup"), answers junk ("junk") or keeps silent ("silent"); or, as an
X server, answers the first connection's set-up (with a refusal, which
shows that a server is there) and keeps silent on every later one ("stall":
a remote server whose link died after the first look).

Usage: fake_display.py MODE PATH        -- listens on PATH (a compositor's socket)
       fake_display.py MODE --x11       -- takes a free X display number N
                                           (its lock file, /tmp/.X11-unix/XN and the
                                           abstract socket of that name)
Prints the socket's path, or ":N", once it listens; ends on SIGTERM, or by
itself after 120 s, removing what it made."""
import os
import signal
import socket
import sys
import threading
import time

LIFETIME_S = 120
# An X11 set-up reply: failed (0), no reason, protocol 11.0, no more data.
X11_REFUSAL = bytes([0, 0, 11, 0, 0, 0, 0, 0])
answered_once = threading.Lock()
JUNK = b"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n" + bytes(range(256))


def take_x_display():
    """A free display number, held by its lock file as an X server holds it."""
    for number in range(701, 1000):
        lock = f"/tmp/.X{number}-lock"
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path):
            continue
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        return number, lock, path
    sys.exit("no free X display number")


def listen(address):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(address)
    server.listen(16)
    return server


def answer(mode, connection):
    try:
        if mode == "hangup":
            return
        connection.settimeout(LIFETIME_S)
        if mode == "stall" and answered_once.acquire(blocking=False):
            connection.recv(12)  # the client's set-up request
            connection.sendall(X11_REFUSAL)
            return
        if mode == "junk":
            connection.settimeout(0.5)
            try:
                connection.recv(4096)  # what the client says first, if anything
            except socket.timeout:
                pass
            connection.sendall(JUNK)
            connection.settimeout(LIFETIME_S)
        while connection.recv(4096):  # silent from here on, until the client leaves
            pass
    except OSError:
        pass
    finally:
        connection.close()


def serve(mode, server):
    while True:
        try:
            connection, _ = server.accept()
        except OSError:
            return
        threading.Thread(target=answer, args=(mode, connection), daemon=True).start()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("hangup", "junk", "silent", "stall"):
        sys.exit(__doc__)
    mode, where = sys.argv[1], sys.argv[2]
    made = []
    servers = []
    if where == "--x11":
        number, lock, path = take_x_display()
        made = [lock, path]
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        servers = [listen(path), listen("\0" + path)]
        name = f":{number}"
    else:
        made = [where]
        servers = [listen(where)]
        name = where

    def finish(*_):
        for path in made:
            try:
                os.unlink(path)
            except OSError:
                pass
        os._exit(0)

    signal.signal(signal.SIGTERM, finish)
    signal.signal(signal.SIGINT, finish)
    for server in servers:
        threading.Thread(target=serve, args=(mode, server), daemon=True).start()
    print(name, flush=True)
    time.sleep(LIFETIME_S)
    finish()


if __name__ == "__main__":
    main()

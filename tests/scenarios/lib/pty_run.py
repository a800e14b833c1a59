"""pty_run.py -- runs a program in a pseudo-terminal of its own and types at
it as a user would, a line at a time once the screen asked for it (python3,
no extra modules). Touches the pseudo-terminal and the files it is told.

  pty_run.py OUT ENV... -- PROGRAM ARGS... < SCRIPT
      SCRIPT holds one step a line: WAIT<TAB>KEYS, where WAIT is a text the
      program writes before the keys are typed (empty: none) and KEYS the
      keys, with \\r, \\x03 and the like as Python writes them. All the
      program writes goes to OUT; the exit code is printed as "exit N" (or
      "signal N") on standard output. ENV is NAME=VALUE, or -NAME to leave
      NAME out of the environment.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def main():
    out_path = sys.argv[1]
    split = sys.argv.index("--")
    env = dict(os.environ)
    for pair in sys.argv[2:split]:
        if pair.startswith("-"):
            env.pop(pair[1:], None)
            continue
        name, value = pair.split("=", 1)
        env[name] = value
    command = sys.argv[split + 1:]
    steps = [line.rstrip("\n").split("\t", 1) for line in sys.stdin if line.strip("\n")]
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(command[0], command, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    written = b""

    def pump(until_text=None, seconds=20.0):
        nonlocal written
        end = time.time() + seconds
        while time.time() < end:
            if until_text is not None and until_text.encode() in written:
                return True
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                written += chunk
        return until_text is None

    for wait, keys in steps:
        if wait and not pump(wait):
            print(f"never written: {wait!r}", file=sys.stderr)
            break
        os.write(fd, keys.encode("utf-8").decode("unicode_escape").encode("latin-1"))
    pump(None, 3.0)
    try:
        os.close(fd)
    except OSError:
        pass
    _, status = os.waitpid(pid, 0)
    with open(out_path, "wb") as out:
        out.write(written)
    print(f"exit {os.waitstatus_to_exitcode(status)}")


main()

"""terminal_figures.py -- the terminal program's costs on a pseudo-terminal of
80 x 25, each against a floor measured in the same run (terminal_floor.cpp):
key to echo against a program that echoes a byte, the bytes written per key
(picture and plain face), the CPU time of ten seconds at a prompt (none:
the waits block), and start to the title's first frame against a program
that writes one full screen. Prints its figures.

  python3 bench/terminal_figures.py BUILD/biorhythm-terminal BUILD/bench/terminal_floor
"""
import fcntl
import os
import pty
import select
import statistics
import struct
import sys
import termios
import time

KEYS = 40


def spawn(argv, env_extra):
    pid, fd = pty.fork()
    if pid == 0:
        env = dict(os.environ, TERM="xterm-256color", **env_extra)
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def read_until(fd, test, seconds):
    data = b""
    end = time.time() + seconds
    while time.time() < end and not test(data):
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                data += os.read(fd, 65536)
            except OSError:
                break
    return data


def quiet(fd, ms=60):
    """Reads until nothing came for ms; the bytes read."""
    data = b""
    while True:
        ready, _, _ = select.select([fd], [], [], ms / 1000)
        if not ready:
            return data
        try:
            data += os.read(fd, 65536)
        except OSError:
            return data


def key_to_echo(fd):
    """Per key: ms from the write to the first byte back, and bytes back."""
    times, sizes = [], []
    for _ in range(KEYS):
        start = time.perf_counter()
        os.write(fd, b"a")
        ready, _, _ = select.select([fd], [], [], 2)
        first = time.perf_counter()
        data = os.read(fd, 65536) if ready else b""
        data += quiet(fd, 30)
        times.append((first - start) * 1000)
        sizes.append(len(data))
    return times, sizes


def stop(pid, fd):
    try:
        os.write(fd, b"\x03")
    except OSError:
        pass
    quiet(fd, 200)
    os.close(fd)
    os.waitpid(pid, 0)


def cpu_ms(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def program_keys(terminal, env, name):
    pid, fd = spawn([terminal], env)
    read_until(fd, lambda d: b"Press Enter" in d, 10)  # the picture face draws no words: the title's 8 s
    quiet(fd, 500)
    os.write(fd, b"\r")
    read_until(fd, lambda d: b"name" in d or len(d) > 100, 3)
    quiet(fd, 300)
    # A prompt's wait: the process's CPU time over ten seconds of it.
    before = cpu_ms(pid)
    time.sleep(10)
    waited = cpu_ms(pid) - before
    times, sizes = key_to_echo(fd)
    stop(pid, fd)
    print(f"{name}: key to echo median {statistics.median(times):.3f} ms, max {max(times):.3f} ms; "
          f"bytes per key median {statistics.median(sizes):.0f}, max {max(sizes)}; "
          f"CPU over 10 s at a prompt {waited:.0f} ms")


def main():
    terminal, floor = sys.argv[1], sys.argv[2]
    pid, fd = spawn([floor, "echo"], {})
    time.sleep(0.2)
    times, sizes = key_to_echo(fd)
    os.write(fd, b"q")
    quiet(fd, 100)
    os.close(fd)
    os.waitpid(pid, 0)
    print(f"floor (a byte echoed): key to echo median {statistics.median(times):.3f} ms, max {max(times):.3f} ms; "
          f"bytes per key {statistics.median(sizes):.0f}")

    program_keys(terminal, {}, "picture face")
    program_keys(terminal, {"ACCESSIBLE": "1"}, "plain face")

    # Start to the first frame: the floor's one screen, the title's first cells.
    starts = []
    for argv, seen in (([floor, "screen"], b"YYYY"), ([terminal], b"charting")):
        runs = []
        for _ in range(5):
            start = time.perf_counter()
            pid, fd = spawn(argv, {})
            read_until(fd, lambda d, s=seen: s in d, 5)
            runs.append((time.perf_counter() - start) * 1000)
            stop(pid, fd)
        starts.append(statistics.median(runs))
    print(f"start to the first frame: floor (one full screen) {starts[0]:.1f} ms, "
          f"the title's first frame {starts[1]:.1f} ms (median of 5)")


main()

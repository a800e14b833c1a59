#!/usr/bin/env python3
# window_figures.py -- the window program against its floor (bench/floor.cpp)
# under an Xvfb of its own: start-up phase by phase and to a visible window,
# start to first frame, idle CPU, peak memory, key to screen, Delay accuracy,
# and the instructions of one headless pass under callgrind; prints two
# tables. Touches only its own Xvfb, children and a
# temporary folder. Standard library only.
# Usage: window_figures.py <biorhythm> <floor> <biorhythm-headless>
import ctypes
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

START_RUNS = 10
IDLE_SECONDS = 10
TITLE_SECONDS = 9          # the title's pauses take 8 s
TYPED_KEYS = 200
TYPICAL_KEYS = "\nSample\n11 20 1955\n7 1994\ny\nn\n"  # the headless runner's bytes
WAIT_LIMIT = 30            # seconds any one child may take to end

# ---- Clocks and the timing log ----


def now_us():
    # SDL's performance counter, which stamps the log, is this clock.
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) // 1000


def read_log(path):
    marks = []
    try:
        with open(path) as f:
            for line in f:
                kind, ms, us = line.split()
                marks.append((kind, int(ms), int(us)))
    except OSError:
        pass
    return marks


def ticks_origin(marks):
    # SDL_GetTicks() is whole ms since SDL started, read just before the mark's
    # microseconds; the smallest difference is SDL's start, within a few us.
    return min((us - 1000 * ms for kind, ms, us in marks if kind in "PE"), default=None)


# ---- The X server and windows ----


class X:
    xvfb = None
    display = None
    lib = None


def start_xvfb(work):
    read_end, write_end = os.pipe()
    X.xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.txt"), "w"))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n") and time.monotonic() < deadline and X.xvfb.poll() is None:
        try:
            number += os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip():
        raise RuntimeError("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        os.environ.pop(name, None)
    open_x_connection()


def open_x_connection():
    X.lib = ctypes.CDLL("libX11.so.6")
    X.lib.XOpenDisplay.restype = ctypes.c_void_p
    X.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.lib.XInternAtom.restype = ctypes.c_ulong
    X.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    X.lib.XFlush.argtypes = [ctypes.c_void_p]
    X.display = X.lib.XOpenDisplay(None)
    if not X.display:
        raise RuntimeError("cannot open the Xvfb display")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    # As a window manager would: WM_DELETE_WINDOW, which both programs log and obey.
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = X.lib.XInternAtom(X.display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = X.lib.XInternAtom(X.display, b"WM_DELETE_WINDOW", 0)
    X.lib.XSendEvent(X.display, window, 0, 0, ctypes.byref(event))
    X.lib.XFlush(X.display)


def xdotool(*args, timeout=60):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout).stdout


def find_window(pid):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            found = xdotool("search", "--onlyvisible", "--pid", str(pid), "--name", "^Biorhythm", timeout=5).split()
        except subprocess.TimeoutExpired:
            found = []
        if found:
            window = int(found[0])
            try:
                xdotool("windowfocus", "--sync", str(window), timeout=5)
            except subprocess.TimeoutExpired:
                pass
            return window
        time.sleep(0.05)
    raise RuntimeError("no window appeared")


def type_text(text):
    # Line by line: xdotool types a newline as Return.
    for i, line in enumerate(text.split("\n")):
        if i:
            xdotool("key", "Return")
        if line:
            xdotool("type", "--delay", "20", line)


# ---- Children ----


class Child:
    running = []  # ended by their pids if the measuring stops half-way

    def __init__(self, program, work, name):
        self.log = os.path.join(work, name + ".log")
        self.folder = os.path.join(work, name)
        os.makedirs(self.folder, exist_ok=True)
        env = dict(os.environ, BIORHYTHM_LATENCY_LOG=self.log)
        self.started_us = now_us()
        self.process = subprocess.Popen([program], cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        Child.running.append(self.process)
        self.peak_kib = 0
        self.code = None
        self.watcher = threading.Thread(target=self.watch_memory, daemon=True)
        self.watcher.start()
        self.window = find_window(self.pid)

    def watch_memory(self):
        # VmHWM is the peak so far; the last reading before the process ends is its peak.
        path = "/proc/%d/status" % self.pid
        while self.code is None:
            try:
                with open(path) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            self.peak_kib = max(self.peak_kib, int(line.split()[1]))
            except (OSError, ValueError):
                return
            time.sleep(0.02)

    def cpu_ns(self):
        total = 0
        for task in os.listdir("/proc/%d/task" % self.pid):
            with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                total += int(f.read().split()[0])
        return total

    def wait(self, close=False):
        if close:
            close_window(self.window)
        try:
            self.code = self.process.wait(timeout=WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.code = self.process.wait()
        self.watcher.join()
        return read_log(self.log)


# ---- The figures ----


def first_title_frame(marks, started_us):
    # The program: the present with which the title's first Delay begins.
    for i, (kind, _, _) in enumerate(marks):
        if kind == "D":
            shown = [us for k, _, us in marks[:i] if k == "P"]
            return (shown[-1] - started_us) / 1000 if shown else None
    return None


def first_frame(marks, started_us):
    shown = [us for kind, _, us in marks if kind == "P"]
    return (shown[0] - started_us) / 1000 if shown else None


# The phases of the opening as both programs mark them ('S' and the number,
# src/window/latency_log.h), then the first present; the floor has no probe
# and no icon.
PHASES = ["process start", "display probe", "SDL init", "window", "renderer", "icon", "shown"]


def phase_ends(marks, started_us):
    # Each phase's end in ms after the process was spawned; the first present last.
    ends = {}
    for kind, number, us in marks:
        if kind == "S" and number < len(PHASES) and PHASES[number] not in ends:
            ends[PHASES[number]] = (us - started_us) / 1000
    present = first_frame(marks, started_us)
    if present is not None:
        ends["first present"] = present
    return ends


def start_time(program, work, name, first):
    child = Child(program, work, name)
    time.sleep(0.8)  # the title's first frame is drawn well before this
    marks = child.wait(close=True)
    return first(marks, child.started_us), phase_ends(marks, child.started_us)


def idle_and_keys(program, work, name, title):
    child = Child(program, work, name + "-keys")
    if title:
        xdotool("key", "Return")  # typed ahead: ends the title's line when it is wanted
        time.sleep(TITLE_SECONDS)
    else:
        time.sleep(1)
    cpu, wall = child.cpu_ns(), time.monotonic_ns()
    time.sleep(IDLE_SECONDS)
    idle = 100 * (child.cpu_ns() - cpu) / (time.monotonic_ns() - wall)
    typing_us = now_us()
    text = "".join("abcdefghijklmnopqrstuvwxyz0123456789"[i % 36] for i in range(TYPED_KEYS // 2))
    type_text(text)
    xdotool("key", "Escape")  # a line holds 126 characters: start again
    type_text(text)
    time.sleep(0.5)
    return idle, key_latencies(child.wait(close=True), typing_us)


def key_latencies(marks, after_us):
    origin = ticks_origin(marks)
    if origin is None:
        return []
    latencies = []
    for i, (kind, ms, us) in enumerate(marks):
        if kind != "K" or us < after_us:
            continue
        shown = next((u for k, _, u in marks[i + 1:] if k == "P"), None)
        if shown is not None:  # the event's whole ms, taken at its middle
            latencies.append((shown - (origin + 1000 * ms + 500)) / 1000)
    return latencies


def typical_run(program, work, name, title):
    child = Child(program, work, name + "-typical")
    if title:
        xdotool("key", "Return")
        time.sleep(TITLE_SECONDS)
        type_text("Sample\n11 20 1955\n")
        time.sleep(5.5)  # the 5 s pause after the birth date
        for line in ("7 1994\n", "y\n", "n\n"):
            type_text(line)
            time.sleep(1.5)
        marks = child.wait()
    else:
        type_text(TYPICAL_KEYS)
        marks = child.wait(close=True)
    return child, marks, read_bytes(os.path.join(child.folder, "LPT1"))


def delays(marks):
    # Each Delay from its 'D' to the last 'E' (its deadline passed) before the next 'D'.
    found = []
    for i, (kind, ms, us) in enumerate(marks):
        if kind != "D":
            continue
        ends = []
        for k, _, u in marks[i + 1:]:
            if k == "D":
                break
            if k == "E":
                ends.append(u)
        found.append((ms, (ends[-1] - us) / 1000 if ends else None))
    return found


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def headless_pass(headless, work):
    # Instructions, not time: callgrind counts the same on a busy machine.
    out, printer = os.path.join(work, "callgrind.out"), os.path.join(work, "headless-LPT1")
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, headless,
                          "--printer", printer], input=TYPICAL_KEYS.encode(), capture_output=True, timeout=300)
    total = None
    for line in read_bytes(out).decode(errors="replace").splitlines():
        if line.startswith(("summary:", "totals:")):
            total = int(line.split()[1])
    return total, run.returncode, read_bytes(printer)


# ---- The table ----


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)] if ordered else None


def median(values):
    return statistics.median(values) if values else None


def shown(value, form):
    return "-" if value is None else form % value


def ratio(p, q):
    return "%.2f x; " % (p / q) if p is not None and q else ""


def verdict(ok):
    return "met" if ok else "MISSED"


def row(figure, program, floor, aim, ok):
    print("| %-36s | %-14s | %-14s | %-36s | %-7s |" % (figure, program, floor, aim, ok))


def print_table(f):
    row("figure", "program", "floor", "ratio; aim", "verdict")
    print("|%s|%s|%s|%s|%s|" % ("-" * 38, "-" * 16, "-" * 16, "-" * 38, "-" * 9))
    p, q = median(f["start"]), median(f["floor_start"])
    row("start to first frame, median of %d" % len(f["start"]), shown(p, "%.1f ms"), shown(q, "%.1f ms"),
        ratio(p, q) + "aim <= 1.2 x", verdict(p is not None and q is not None and p <= 1.2 * q))
    p, q = f["idle"], f["floor_idle"]
    row("idle CPU at the name prompt, %d s" % IDLE_SECONDS, shown(p, "%.3f %%"), shown(q, "%.3f %%"),
        ratio(p, q) + "aim < 0.5 % of a core", verdict(p is not None and p < 0.5))
    p, q = f["peak"] / 1024, f["floor_peak"] / 1024
    row("peak memory (VmHWM), typical run", "%.1f MiB" % p, "%.1f MiB" % q,
        ratio(p, q) + "%+.1f MiB; aim <= +4 MiB" % (p - q), verdict(p > 0 and q > 0 and p - q <= 4))
    p, q = median(f["keys"]), median(f["floor_keys"])
    row("key to screen, median of %d keys" % len(f["keys"]), shown(p, "%.2f ms"), shown(q, "%.2f ms"),
        ratio(p, q) + "no aim", "-")
    p, q = percentile(f["keys"], 99), percentile(f["floor_keys"], 99)
    row("key to screen, 99th percentile", shown(p, "%.2f ms"), shown(q, "%.2f ms"),
        ratio(p, q) + "aim <= 16.7 ms", verdict(p is not None and p <= 16.7))
    for asked, took in f["delays"]:
        late = None if took is None else took - asked
        row("Delay(%d), typical run" % asked, shown(took, "%.2f ms"), "-",
            shown(late, "%+.2f ms") + "; aim 0 .. +15 ms", verdict(late is not None and 0 <= late <= 15))
    count = f["instructions"]
    row("a whole pass, headless (callgrind)", "-" if count is None else "{:,} Ir".format(count), "-",
        "a figure to keep", "-")


def phase_medians(runs):
    # Per phase: the median of its end and of its own length (from the end of
    # the phase before it that the program has), in ms.
    ends, lengths = {}, {}
    for ends_of_run in runs:
        before = 0.0
        for name in PHASES + ["first present"]:
            if name in ends_of_run:
                ends.setdefault(name, []).append(ends_of_run[name])
                lengths.setdefault(name, []).append(ends_of_run[name] - before)
                before = ends_of_run[name]
    return ({name: median(v) for name, v in ends.items()}, {name: median(v) for name, v in lengths.items()})


def print_phases(f):
    # The opening phase by phase, medians of the start runs, and the aim:
    # visible (shown) at most 1.2 times the floor's.
    ends, lengths = phase_medians(f["phases"])
    floor_ends, floor_lengths = phase_medians(f["floor_phases"])
    print("| %-30s | %-22s | %-22s |" % ("phase, median of %d" % len(f["phases"]), "program: takes / ends",
                                        "floor: takes / ends"))
    print("|%s|%s|%s|" % ("-" * 32, "-" * 24, "-" * 24))
    for name in PHASES + ["first present"]:
        pair = lambda l, e: "-" if name not in e else "%.1f / %.1f ms" % (l[name], e[name])
        print("| %-30s | %-22s | %-22s |" % (name, pair(lengths, ends), pair(floor_lengths, floor_ends)))
    p, q = ends.get("shown"), floor_ends.get("shown")
    print()
    row("start to a visible window, median", shown(p, "%.1f ms"), shown(q, "%.1f ms"),
        ratio(p, q) + "aim <= 1.2 x", verdict(p is not None and q is not None and p <= 1.2 * q))
    print()


def check(f):
    notes = []
    if f["typical_code"] != 0:
        notes.append("the typical run ended with exit code %s, not 0" % f["typical_code"])
    if f["headless_code"] != 0:
        notes.append("the headless pass ended with exit code %s, not 0" % f["headless_code"])
    if f["printed"] != f["headless_printed"] or not f["printed"]:
        notes.append("the window's LPT1 differs from the headless runner's report")
    if len(f["delays"]) != 5:
        notes.append("%d Delays seen in the typical run, not 5" % len(f["delays"]))
    if len(f["keys"]) < TYPED_KEYS or len(f["floor_keys"]) < TYPED_KEYS:
        notes.append("keys seen: program %d, floor %d of %d" % (len(f["keys"]), len(f["floor_keys"]), TYPED_KEYS))
    if len(f["start"]) < START_RUNS or len(f["floor_start"]) < START_RUNS:
        notes.append("start runs with a first frame: program %d, floor %d" % (len(f["start"]), len(f["floor_start"])))
    return notes


def measure(program, floor, headless, work):
    f = {}
    f["instructions"], f["headless_code"], f["headless_printed"] = headless_pass(headless, work)
    f["start"], f["floor_start"], f["phases"], f["floor_phases"] = [], [], [], []
    for run in range(START_RUNS):  # taken in turns, so a busy moment of the machine falls on both
        start, phases = start_time(program, work, "program-start%d" % run, first_title_frame)
        f["start"].append(start)
        f["phases"].append(phases)
        start, phases = start_time(floor, work, "floor-start%d" % run, first_frame)
        f["floor_start"].append(start)
        f["floor_phases"].append(phases)
    f["start"] = [ms for ms in f["start"] if ms is not None]
    f["floor_start"] = [ms for ms in f["floor_start"] if ms is not None]
    f["idle"], f["keys"] = idle_and_keys(program, work, "program", True)
    f["floor_idle"], f["floor_keys"] = idle_and_keys(floor, work, "floor", False)
    child, marks, f["printed"] = typical_run(program, work, "program", True)
    f["peak"], f["typical_code"], f["delays"] = child.peak_kib, child.code, delays(marks)
    child, _, _ = typical_run(floor, work, "floor", False)
    f["floor_peak"] = child.peak_kib
    return f


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: window_figures.py <biorhythm> <floor> <biorhythm-headless>")
    program, floor, headless = (os.path.realpath(a) for a in sys.argv[1:])
    for tool in ("Xvfb", "xdotool", "valgrind"):
        if not shutil.which(tool):
            sys.exit("window_figures: %s is missing (bash scripts/setup.sh)" % tool)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("window_figures: stopped"))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit("window_figures: took longer than 10 minutes"))
    signal.alarm(600)
    work = tempfile.mkdtemp(prefix="biorhythm-figures-")
    try:
        start_xvfb(work)
        f = measure(program, floor, headless, work)
        print_phases(f)
        print_table(f)
        for note in check(f):
            print("note:", note)
    except (RuntimeError, OSError, subprocess.SubprocessError) as failure:
        sys.exit("window_figures: %s" % failure)
    finally:
        for process in Child.running:
            if process.poll() is None:
                process.kill()
                process.wait()
        if X.xvfb:
            X.xvfb.kill()
            X.xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

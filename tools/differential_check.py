#!/usr/bin/env python3
"""differential_check.py -- runs two builds of biorhythm-headless on the same
random key streams and compares everything each leaves: exit code, standard
output and error, trace, transcript, every frame and the printer file, byte
for byte.

  tools/differential_check.py OLD_HEADLESS NEW_HEADLESS [COUNT] [SEED]

A stream mixes the answers a user gives (names, dates in range and out,
Y and N) with stray characters, the line editor's Ctrl keys, Backspace, Esc,
accented letters as UTF-8 and, now and then, Ctrl-Break or an early end of
input, so both the usual paths and the refusals are walked. Prints one line
per difference and a summary; exits 1 when any stream differs."""
import hashlib
import os
import random
import subprocess
import sys
import tempfile

NAMES = ["Sample", "José Müller", "A", "x" * 140, "", "Zoë Ñandú", "12 34"]
EDITS = ["\x08", "\x7f", "\x1b", "\x01", "\x04", "\x06", "\x13"]


def date_answer(rng, parts):
    """A date answer: mostly plausible numbers, sometimes junk."""
    if rng.random() < 0.15:
        return rng.choice(["", "abc", "-1 -1 -1", "99999999999", "1 2", "0 0 0", "13 32 2601"])
    ranges = [(0, 13), (0, 32), (1850, 2650)][:parts] if parts == 3 else [(0, 13), (1850, 2650)]
    out = []
    for low, high in ranges:
        value = rng.randint(low, high)
        if rng.random() < 0.1 and high > 100:
            value %= 100  # a two-digit year
        out.append(str(value))
    return " ".join(out)


def valid_date(rng, parts):
    """An answer the dialog takes: month, day (when asked) and year in range."""
    fields = [rng.randint(1, 12), rng.randint(1, 28), rng.randint(1901, 2600)]
    return " ".join(str(v) for v in (fields if parts == 3 else [fields[0], fields[2]]))


def stream(rng):
    keys = []
    for _ in range(rng.randint(1, 3)):
        keys.append("\r" if rng.random() < 0.2 else "\n")  # past the title
        name = rng.choice(NAMES)
        if rng.random() < 0.3:
            name = "".join(rng.choice("abcdeé\x08\x1b\x04\x06 ") for _ in range(rng.randint(0, 20)))
        keys.append(name + "\n")
        for _ in range(rng.randint(0, 2)):
            keys.append(date_answer(rng, 3) + "\n")
        keys.append(valid_date(rng, 3) + "\n")
        for _ in range(rng.randint(0, 2)):
            keys.append(date_answer(rng, 2) + "\n")
        keys.append(valid_date(rng, 2) + "\n")
        keys.append(rng.choice(["Y", "N", "y", "n", "x", "", "YES"]) + "\n")
        keys.append(rng.choice(["Y", "N", "n", "", "q", "N", "N"]) + "\n")
    text = "".join(keys)
    # Stray edits and keys anywhere.
    chars = list(text)
    for _ in range(rng.randint(0, 6)):
        chars.insert(rng.randint(0, len(chars)), rng.choice(EDITS + ["é", "\x00", "\xff", "7"]))
    text = "".join(chars)
    if rng.random() < 0.1:
        text = text[: rng.randint(0, len(text))]  # the input ends early
    if rng.random() < 0.05:
        text = text[: rng.randint(0, len(text))] + "\x03"  # Ctrl-Break
    return text.encode("utf-8", "surrogatepass")


def run(binary, data, folder):
    os.makedirs(folder)
    result = subprocess.run(
        [binary, "--frames", "frames", "--trace", "trace", "--transcript", "transcript", "--printer", "paper"],
        input=data, cwd=folder, capture_output=True, timeout=60)
    digest = hashlib.sha256()
    digest.update(b"exit %d\n" % result.returncode)
    digest.update(result.stdout + b"\0" + result.stderr + b"\0")
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, folder).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    return digest.hexdigest(), result.returncode


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(seed)
    differing, codes = 0, {}
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            data = stream(rng)
            a, code = run(old, data, os.path.join(work, f"{i}-old"))
            b, _ = run(new, data, os.path.join(work, f"{i}-new"))
            codes[code] = codes.get(code, 0) + 1
            if a != b:
                differing += 1
                print(f"stream {i} differs: {data!r}")
            subprocess.run(["rm", "-rf", os.path.join(work, f"{i}-old"), os.path.join(work, f"{i}-new")])
    summary = ", ".join(f"exit {c}: {n}" for c, n in sorted(codes.items()))
    print(f"{count} streams (seed {seed}), {differing} differing; {summary}")
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()

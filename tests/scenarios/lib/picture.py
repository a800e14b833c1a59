"""picture.py -- picture checks of the window tests (python3, no extra modules;
ImageMagick's convert turns the PNG files into raw RGB). Reads only the files
it is given.

  picture.py window CAPTURE PAGE [X Y W H]
      CAPTURE (or its rectangle X Y W H) is a window showing PAGE, a 640 x 200
      frame of the headless runner: the 4:3 picture of k x 200 rows and
      k x 800 / 3 columns (k whole, as large as fits) is centred on black, each
      page row is k identical rows, and each column shows its page pixel, but
      for columns within one screen pixel of the edge between two page pixels,
      which may mix those two (sharp bilinear).
  picture.py shot SHOT PAGE
      SHOT is the screenshot key's picture of PAGE: 1600 x 1200, every pixel
      the page pixel under it (2.5 x 6, nearest).
  picture.py icon XPROP PNG
      XPROP is xprop's _NET_WM_ICON of a window; its first icon is PNG.
  picture.py cells PAGE COLUMN ROW COUNT
      Prints COUNT 8 x 8 text cells of a 640 x 200 PAGE, from text column
      COLUMN of text row ROW on, one line each: 16 hex digits, a byte for each
      pixel row, bit 7 the leftmost pixel, a bit set where it is not black.
"""
import subprocess
import sys

PAGE_W, PAGE_H = 640, 200


def load_rgb(path, alpha=False):
    """(width, height, bytes) of a picture, 3 (or 4) bytes a pixel."""
    size = subprocess.run(["identify", "-format", "%w %h\n", path], check=True,
                          capture_output=True, text=True).stdout.split("\n")[0].split()
    raw = subprocess.run(["convert", path, "-depth", "8", ("rgba:-" if alpha else "rgb:-")],
                         check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


def crop(width, raw, x, y, w, h):
    rows = [raw[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3] for r in range(h)]
    return b"".join(rows)


def page_rows(path):
    w, h, raw = load_rgb(path)
    if (w, h) != (PAGE_W, PAGE_H):
        sys.exit(f"{path} is {w}x{h}, not a 640x200 page")
    return [raw[j * PAGE_W * 3:(j + 1) * PAGE_W * 3] for j in range(PAGE_H)]


def letterbox(w, h):
    k = min(h // PAGE_H, w * 3 // 800)
    if k < 1:
        sys.exit(f"a {w}x{h} window holds no whole factor")
    pw, ph = (800 * k + 1) // 3, PAGE_H * k
    return k, pw, ph, (w - pw) // 2, (h - ph) // 2


def column_map(pw):
    """For each picture column: its page pixel, and the neighbour it may mix
    with when it lies within one screen pixel of their edge (else None)."""
    out = []
    for c in range(pw):
        u = (c + 0.5) * PAGE_W / pw
        p = int(u)
        near = p - 1 if u - p < 0.5 else p + 1
        distance = min(u - p, p + 1 - u) * pw / PAGE_W
        out.append((p, near if distance < 1 and 0 <= near < PAGE_W else None))
    return out


def between(value, a, b):
    return all(min(x, y) - 2 <= v <= max(x, y) + 2 for v, x, y in zip(value, a, b))


def check_row(got, want, columns):
    """(wrong, mixed) columns of one picture row against its page row."""
    wrong = mixed = 0
    for c, (p, near) in enumerate(columns):
        pixel = got[c * 3:c * 3 + 3]
        if pixel == want[p * 3:p * 3 + 3]:
            continue
        if near is not None and between(pixel, want[p * 3:p * 3 + 3], want[near * 3:near * 3 + 3]):
            mixed += 1
        else:
            wrong += 1
    return wrong, mixed


def check_window(args):
    w, h, raw = load_rgb(args[0])
    page = page_rows(args[1])
    if len(args) == 6:
        x, y, cw, ch = map(int, args[2:6])
        raw, w, h = crop(w, raw, x, y, cw, ch), cw, ch
    k, pw, ph, x0, y0 = letterbox(w, h)
    stride = w * 3
    row = lambda r: raw[r * stride:(r + 1) * stride]
    bar_pixels = 0
    for r in range(h):
        line = row(r)
        if y0 <= r < y0 + ph:
            line = line[:x0 * 3] + line[(x0 + pw) * 3:]
        if line.count(0) != len(line):
            bar_pixels += sum(1 for i in range(0, len(line), 3) if line[i:i + 3] != b"\0\0\0")
    uneven = sum(1 for r in range(ph) if row(y0 + r) != row(y0 + r - r % k))
    columns = column_map(pw)
    wrong = mixed = 0
    for j in range(PAGE_H):
        got = row(y0 + j * k)[x0 * 3:(x0 + pw) * 3]
        bad, blend = check_row(got, page[j], columns)
        wrong += bad
        mixed += blend
    print(f"{w}x{h}: picture {pw}x{ph} at +{x0}+{y0} (factor {k}); {bar_pixels} bar pixels not black, "
          f"{uneven} rows unlike their block, {wrong} pixels wrong, {mixed} mixed at page-pixel edges")
    return bar_pixels == 0 and uneven == 0 and wrong == 0


def check_shot(args):
    w, h, raw = load_rgb(args[0])
    page = page_rows(args[1])
    if (w, h) != (1600, 1200):
        print(f"the screenshot is {w}x{h}, not 1600x1200")
        return False
    wrong_rows = 0
    for y in range(h):
        want = page[y // 6]
        expected = b"".join(want[(x * 2 // 5) * 3:(x * 2 // 5) * 3 + 3] for x in range(w))
        wrong_rows += raw[y * w * 3:(y + 1) * w * 3] != expected
    print(f"screenshot 1600x1200: {wrong_rows} rows unlike the page scaled 2.5 x 6")
    return wrong_rows == 0


def check_icon(args):
    text = open(args[0]).read()
    if "=" not in text:
        print("the window has no _NET_WM_ICON")
        return False
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    iw, ih, argb = values[0], values[1], values[2:2 + values[0] * values[1]]
    w, h, rgba = load_rgb(args[1], alpha=True)
    if (iw, ih) != (w, h) or len(argb) != w * h:
        print(f"the window's icon is {iw}x{ih}, the PNG {w}x{h}")
        return False
    differ = 0
    for i, v in enumerate(argb):
        r, g, b, a = rgba[i * 4:i * 4 + 4]
        if (v >> 24) & 255 != a or (a and v & 0xFFFFFF != (r << 16) | (g << 8) | b):
            differ += 1
    print(f"window icon {iw}x{ih}: {differ} pixels unlike {args[1]}")
    return differ == 0


def print_cells(args):
    page = page_rows(args[0])
    column, row, count = map(int, args[1:4])
    for cell in range(column, column + count):
        bits = ""
        for y in range(row * 8, row * 8 + 8):
            pixels = page[y][cell * 24:cell * 24 + 24]
            bits += "%02x" % sum(128 >> i for i in range(8) if pixels[i * 3:i * 3 + 3] != b"\0\0\0")
        print(bits)
    return True


if __name__ == "__main__":
    checks = {"window": check_window, "shot": check_shot, "icon": check_icon, "cells": print_cells}
    if len(sys.argv) < 4 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    sys.exit(0 if checks[sys.argv[1]](sys.argv[2:]) else 1)

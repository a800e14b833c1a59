"""terminal_screen.py -- what a terminal shows, against the headless runner's
frame of the same step (python3, no extra modules; picture.py reads the PNG
files). Reads only the files it is given.

  terminal_screen.py compare SCREEN FRAME FONT_SHEET TRANSCRIPT
      SCREEN is a terminal's screen dump with its SGR colour sequences
      (tmux capture-pane -e -p, or xterm's print-everything with its
      attributes). Every text of the transcript ("drawn" and "typed" lines)
      that FRAME shows in the 8 x 8 font (its glyphs read from FONT_SHEET,
      build/font_sheet's picture) must be on the screen as its characters at
      the nearest cells of where it lies, each in a colour nearest its EGA
      colour. Prints the cells that differ and exits 1, or prints how many
      cells matched.
  terminal_screen.py plain SCREEN
      Exits 1 when SCREEN (the bytes a program wrote) holds an escape
      sequence or any control character but CR, LF, BS and tab.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
import picture  # noqa: E402

EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
# The terminal's 16 colours by their names (black, red, green, yellow, blue,
# magenta, cyan, white; then bright), as the PC shows those names.
ANSI = [0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
        0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF]


def cp437_table():
    """Code page 437's codes 128..255 as Unicode, from Python's own codec."""
    return {code: bytes([code]).decode("cp437") for code in range(256)}


CP437 = cp437_table()
UNICODE_TO_CP437 = {ch: code for code, ch in CP437.items() if code >= 32}


def xterm256(n):
    if n < 16:
        return ANSI[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return levels[n // 36] << 16 | levels[n // 6 % 6] << 8 | levels[n % 6]
    grey = 8 + 10 * (n - 232)
    return grey << 16 | grey << 8 | grey


def nearest_ega(rgb):
    def dist(a, b):
        return sum(((a >> s & 255) - (b >> s & 255)) ** 2 for s in (16, 8, 0))
    return min(range(16), key=lambda i: dist(rgb, EGA[i]))


def parse_sgr(params, state):
    """Applies one SGR sequence's parameters to state {fg, bg, bold}."""
    # xterm's dump separates a colour's parts with colons (ITU T.416).
    values = [int(p) if p else 0 for p in params.replace(":", ";").split(";")] if params else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            state.update(fg=None, bg=None, bold=False)
        elif v == 1:
            state["bold"] = True
        elif v == 22:
            state["bold"] = False
        elif 30 <= v <= 37:
            state["fg"] = ANSI[v - 30]
        elif 90 <= v <= 97:
            state["fg"] = ANSI[v - 90 + 8]
        elif 40 <= v <= 47:
            state["bg"] = ANSI[v - 40]
        elif 100 <= v <= 107:
            state["bg"] = ANSI[v - 100 + 8]
        elif v == 39:
            state["fg"] = None
        elif v == 49:
            state["bg"] = None
        elif v in (38, 48) and i + 1 < len(values):
            if values[i + 1] == 5 and i + 2 < len(values):
                colour, i = xterm256(values[i + 2]), i + 2
            elif values[i + 1] == 2 and i + 4 < len(values):
                colour, i = values[i + 2] << 16 | values[i + 3] << 8 | values[i + 4], i + 4
            else:
                colour = None
            state["fg" if v == 38 else "bg"] = colour
        i += 1


def parse_screen(text):
    """The screen as rows of (character, foreground EGA index or None)."""
    rows = []
    state = {"fg": None, "bg": None, "bold": False}
    for line in text.replace("\r\n", "\n").split("\n"):
        row, i = [], 0
        while i < len(line):
            if line[i] == "\x1b" and i + 1 < len(line) and line[i + 1] == "#":  # a line's size (DECSWL)
                i += 3
                continue
            if line[i] == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                j = i + 2
                while j < len(line) and not ("@" <= line[j] <= "~"):
                    j += 1
                if j < len(line) and line[j] == "m":
                    parse_sgr(line[i + 2:j], state)
                i = j + 1
                continue
            fg = state["fg"]
            # Eight colours show the bright ones through bold.
            if fg is not None and state["bold"] and fg in ANSI[:8]:
                fg = ANSI[ANSI.index(fg) + 8]
            row.append((line[i], None if fg is None else nearest_ega(fg)))
            i += 1
        rows.append(row)
    return rows


def read_glyphs(sheet):
    """The font's 256 glyphs, as 8 rows of 8 booleans, from the font sheet."""
    w, h, raw = picture.load_rgb(sheet)
    glyphs = []
    for code in range(256):
        left, top = (code % 16) * 10 + 1, (code // 16) * 10 + 1
        rows = []
        for y in range(8):
            row = []
            for x in range(8):
                px, py = (left + x) * 5 + 2, (top + y) * 12 + 6
                o = (py * w + px) * 3
                row.append(raw[o:o + 3] == b"\xaa\xaa\xaa")
            rows.append(row)
        glyphs.append(rows)
    return glyphs


def read_frame(path):
    rows = picture.page_rows(path)
    index = {bytes([c >> 16, c >> 8 & 255, c & 255]): i for i, c in enumerate(EGA)}
    return [[index[r[x * 3:x * 3 + 3]] for x in range(640)] for r in rows]


def glyph_at(frame, glyph, x, y, colour):
    for r in range(8):
        line = frame[y + r]
        for c in range(8):
            if (line[x + c] == colour) != glyph[r][c]:
                return False
    return True


def find_text(frame, glyphs, codes):
    """Each (x, y, colour) where the text's characters that lie wholly on the
    frame show their glyphs in one colour (blanks are not looked at)."""
    first = next((i for i, c in enumerate(codes) if c not in (32, 0, 255)), None)
    if first is None:
        return []
    g = glyphs[codes[first]]
    lit = next((r, c) for r in range(8) for c in range(8) if g[r][c])
    found = []
    for y in range(0, 193):
        for x in range(0, 633 - 8 * first):
            colour = frame[y + lit[0]][x + 8 * first + lit[1]]
            if not glyph_at(frame, g, x + 8 * first, y, colour):
                continue
            if all(codes[i] in (32, 0, 255) or x + 8 * i + 8 > 640 or glyph_at(frame, glyphs[codes[i]], x + 8 * i, y, colour)
                   for i in range(len(codes))):
                found.append((x, y, colour))
    return found


def transcript_texts(path):
    texts = []
    for line in open(path, encoding="utf-8").read().split("\n"):
        for head in ("drawn ", "typed "):
            if line.startswith(head):
                text = line[len(head):].split(" ", 1)[1] if head == "drawn " else line[len(head):]
                codes = [UNICODE_TO_CP437.get(ch, 32) for ch in text]
                if any(c != 32 for c in codes) and codes not in texts:
                    texts.append(codes)
    return texts


def compare(screen_path, frame_path, sheet_path, transcript_path):
    screen = parse_screen(open(screen_path, encoding="utf-8", errors="replace").read())
    frame, glyphs = read_frame(frame_path), read_glyphs(sheet_path)
    expected = {}
    for codes in transcript_texts(transcript_path):
        for x, y, colour in find_text(frame, glyphs, codes):
            for i, code in enumerate(codes):
                if code in (32, 0, 255) or x + 8 * i + 8 > 640:
                    continue
                expected[((y + 4) // 8, (x + 8 * i + 4) // 8)] = (CP437[code], colour)
    wrong = []
    for (row, column), (ch, colour) in sorted(expected.items()):
        got = screen[row][column] if row < len(screen) and column < len(screen[row]) else (" ", None)
        if got != (ch, colour):
            wrong.append(f"row {row} column {column}: {got} instead of {(ch, colour)}")
    if not expected:
        print("no text of the transcript is on the frame")
        return 1
    if wrong:
        print("\n".join(wrong[:20]) + f"\n{len(wrong)} of {len(expected)} text cells differ")
        return 1
    print(f"{len(expected)} text cells match")
    return 0


def plain(screen_path):
    data = open(screen_path, "rb").read()
    bad = [i for i, b in enumerate(data) if (b < 32 and b not in (8, 9, 10, 13)) or b == 0x7F]
    if bad:
        print(f"{len(bad)} control bytes, the first at {bad[0]}: {data[max(0, bad[0] - 20):bad[0] + 20]!r}")
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        sys.exit(compare(*sys.argv[2:6]))
    if sys.argv[1] == "plain":
        sys.exit(plain(sys.argv[2]))
    sys.exit(f"unknown command {sys.argv[1]}")

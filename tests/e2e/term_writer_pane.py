#!/usr/bin/env python3
"""The console's terminal writer against a real terminal emulator: the bytes that
build/posix/term_writer_replay writes for a series of frames (scrolls of a window with its scroll
bar, cells in new colours and attributes, rows blanked, the cursor) are fed to a tmux pane, and
after every frame the pane must show the frame: every cell's glyph, colours and attributes, and
the cursor where it is visible.

  term_writer_pane.py BUILD_DIR [TERM...]    (default: xterm-256color screen vt100)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_scenario import parse_sgr_screen  # noqa: E402

SKIPPED = 77
ROWS = 25
COLUMNS = 80
FRAMES = 150


def parse_capture(text):
    """Rows of (code point, fg, bg, attributes) from tmux capture-pane -e -N; -1 the default colour."""
    rows = [[(ord(ch), -1 if fg is None else fg, -1 if bg is None else bg, attrs)
             for ch, fg, bg, attrs in row[:COLUMNS]]
            for row in parse_sgr_screen(text, attributes=True)[:ROWS]]
    while len(rows) < ROWS:
        rows.append([])
    return rows


def looks(cell):
    """A blank without reverse video or underline shows only its background."""
    glyph, fg, bg, attrs = cell
    if glyph == 0x20 and "r" not in attrs and "u" not in attrs:
        return (0x20, None, bg, "")
    return (glyph, fg, bg, attrs)


def read_expected(path):
    rows = []
    cursor = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("cursor "):
                _, row, column, shape = line.split(" ")
                cursor = (int(row), int(column), shape)
                continue
            cells = []
            for item in line.split(" "):
                glyph, fg, bg, attrs = item.split(",")
                cells.append((int(glyph, 16), int(fg), int(bg), "".join(sorted(attrs))))
            rows.append(cells)
    return rows, cursor


class Pane:
    def __init__(self, work):
        self.socket = "korval-writer-%d" % os.getpid()
        self.conf = os.path.join(work, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set-option -g status off\n")
        self.fifo = os.path.join(work, "feed")
        os.mkfifo(self.fifo)
        self.tmux("new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                  "stty raw -echo; exec cat '%s'" % self.fifo)
        self.feed = open(self.fifo, "wb", buffering=0)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", self.conf] + list(args),
                              check=True, capture_output=True, text=True)

    def write(self, data):
        self.feed.write(data)

    def screen(self, want):
        """The pane's cells. tmux leaves out the cells an erase left at the end of a row, in
        whatever background: the frame's last cell of such a row, written again in place (the
        cursor and style saved and restored around it), makes tmux tell them."""
        rows = parse_capture(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "0").stdout)
        short = [r for r in range(ROWS) if len(rows[r]) < COLUMNS]
        if not short:
            return rows
        probe = b"\x1b7"
        for r in short:
            glyph, fg, bg, attrs = want[r][COLUMNS - 1]
            sgr = ["0"] + [{"b": "1", "k": "5", "r": "7", "u": "4"}[a] for a in attrs]
            if fg >= 0:
                sgr.append(str(30 + fg if fg < 8 else 90 + fg - 8))
            if bg >= 0:
                sgr.append(str(40 + bg if bg < 8 else 100 + bg - 8))
            probe += ("\x1b[%d;%dH\x1b[%sm%s" % (r + 1, COLUMNS, ";".join(sgr), chr(glyph))).encode("utf-8")
        self.write(probe + b"\x1b8")
        deadline = time.time() + 3
        while True:
            rows = parse_capture(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "0").stdout)
            if all(len(r) >= COLUMNS for r in rows) or time.time() > deadline:
                break
            time.sleep(0.02)
        for r in range(ROWS):
            rows[r] = rows[r] + [(0x20, -1, -1, "")] * (COLUMNS - len(rows[r]))
        return rows

    def cursor(self):
        x, y, flag = self.tmux("display-message", "-p", "-t", "0",
                               "#{cursor_x} #{cursor_y} #{cursor_flag}").stdout.split()
        return int(y), int(x), flag == "1"

    def close(self):
        try:
            self.feed.close()
        except OSError:
            pass
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def differences(want, got):
    out = []
    for r in range(ROWS):
        for c in range(COLUMNS):
            if looks(want[r][c]) != looks(got[r][c]):
                out.append("row %d column %d: want %r, shown %r" % (r + 1, c + 1, want[r][c], got[r][c]))
    return out


def check_term(build, term):
    work = tempfile.mkdtemp(prefix="korval-writer-")
    pane = None
    try:
        subprocess.run([os.path.join(build, "posix", "term_writer_replay"), term, str(FRAMES), work], check=True)
        pane = Pane(work)
        can_hide = subprocess.run(["tput", "-T", term, "civis"], capture_output=True).returncode == 0
        for n in range(FRAMES):
            with open(os.path.join(work, "%04d.bytes" % n), "rb") as f:
                data = f.read()
            want, cursor = read_expected(os.path.join(work, "%04d.cells" % n))
            pane.write(data)
            deadline = time.time() + 3
            while True:
                got = pane.screen(want)
                diff = differences(want, got)
                shown = pane.cursor()
                if cursor[2] == "hidden":
                    cursor_ok = not shown[2] or not can_hide
                else:
                    cursor_ok = shown == (cursor[0], cursor[1], True)
                if not diff and cursor_ok:
                    break
                if time.time() > deadline:
                    print("%s, frame %d: the pane does not show the frame (%d bytes: %r)" % (term, n, len(data), data))
                    for d in diff[:12]:
                        print("  " + d)
                    if not cursor_ok:
                        print("  cursor: want %r, shown %r" % (cursor, shown))
                    return False
                time.sleep(0.02)
        print("%s: %d frames shown as written" % (term, FRAMES))
        return True
    finally:
        if pane:
            pane.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if shutil.which("tmux") is None:
        print("tmux not found: skipped")
        return SKIPPED
    build = os.path.abspath(sys.argv[1])
    terms = sys.argv[2:] or ["xterm-256color", "screen", "vt100"]
    ok = True
    for term in terms:
        ok = check_term(build, term) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs one end-to-end scenario: the real korval binary in a private tmux server, in a fresh
station directory, optionally against a real peer (the cluster simulator or a pty pair).

A scenario is a folder with the station files it needs (KORVAL.CFG, ...) laid over a copy of data/,
and a file `steps`, one step a line ('#' starts a comment):

  env NAME=VALUE            environment of korval (before `start`)
  peer clustersim ARGS...   start build/clustersim on a free port; KORVAL_TFX points at it
  peer pty [COMn]           a socat pty pair as the serial TNC: KORVAL_COMn (default COM1) names
                            one end, the scenario plays the TNC on the other
  serial-send FILE N [beeps]  the first N lines of FILE (in the scenario folder, else from the
                            repository root) to korval as a node sends them, CR LF after each
                            (with beeps: two BEL bytes before it, as for a user with beeps on)
  serial-sent TEXT          wait until korval has sent TEXT on the serial line (\r, \x18 ... escapes)
  peer rigctld              Hamlib's dummy radio (rigctld -m 1) on a free loopback port; {rig} in a
                            `config` value becomes its host:port (the scenario is skipped without
                            rigctld)
  rigctld stop|cont         stop (SIGSTOP) or continue the rigctld: a radio that stops answering
  rigctl ARGS...            rigctl -m 2 on the rigctld with these commands (F 7010000, ...)
  rigctl-wait TEXT ARGS...  run rigctl ARGS until its output contains TEXT (up to 10 s)
  click-on TEXT [COLUMN]    a left click (xterm SGR mouse report) on the first row that contains
                            TEXT, in COLUMN (from 1; default 10)
  right-click-on TEXT [COLUMN]  the same with the right button
  node clustersim ARGS...   start build/clustersim on a free port as the next node of {nodes}
  node refusing             a loopback port where nothing listens, as the next node of {nodes}
  config KEY=VALUE          set KEY in the station's KORVAL.CFG (the line of KEY or #KEY, else a
                            new one); {nodes} becomes the nodes above, host:port, comma-separated
  start [ROWS]              start korval in an 80 x ROWS terminal (default 25)
  keys KEY...               tmux send-keys arguments (M-x, Escape, Enter, "text", F1 ...)
  type TEXT                 literal text typed
  wait ROW TEXT             wait (up to 30 s) until screen row ROW (from 1) contains TEXT
  wait-any TEXT             wait until some row contains TEXT
  gone ROW TEXT             wait until row ROW no longer contains TEXT
  gone-any TEXT             wait until no row contains TEXT
  row ROW TEXT              row ROW (from 1), right blanks stripped, equals TEXT exactly
  snapshot NAME             remember the whole screen
  same NAME                 the screen equals the snapshot NAME
  changed NAME FIRST LAST   wait until rows FIRST..LAST (from 1) differ from the snapshot NAME
  sleep SECONDS
  exit CODE                 wait (up to 15 s) until korval ended with this exit code
  file NAME TEXT            the station file NAME contains TEXT (after waiting up to 10 s)
  file-lines NAME N         the station file NAME has at least N lines
  file-size NAME N          the station file NAME is N bytes long (after waiting up to 10 s)
  file-same NAME EXPECTED   the station file NAME equals the scenario's file EXPECTED byte for byte
                            (after waiting up to 10 s)
  file-lacks NAME TEXT      the station file NAME does not contain TEXT
  sound-has TEXT            the KORVAL_SOUND log contains a line TEXT
  sound-seq A,B;C,D ...     the KORVAL_SOUND log contains these tones ("FREQ MS") one after another
  colour FG BG TEXT         the first character of TEXT on screen has these PC colours (0-15, 0-7)
  signal NAME               send the signal (TERM, HUP, INT, ...) to korval
  run CODE PROGRAM ARGS...  run build/PROGRAM (kvadif, a second korval, ...) in the station, outside
                            tmux, with the same environment; it must end with exit code CODE
  output TEXT               the output of the last `run` contains TEXT
  tmpfs SIZE                the station directory becomes a file system of its own of SIZE (1m, ...);
                            first of all steps; as root only, the scenario is skipped otherwise
  fill-disk                 fill the station's file system; the station files' contents are noted
  free-disk                 give the space back
  cell ROW COLUMN TEXT      wait until TEXT stands at ROW, COLUMN (both from 1); TEXT "blank": a blank
  pane FORMAT VALUE         wait until tmux's FORMAT of korval's pane (#{mouse_all_flag} ...) is VALUE
  file-kept NAME            NAME is a whole number of 80-byte records beginning with what it held at fill-disk
  file-grown NAME           wait until NAME is longer than at fill-disk
"""
import os
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time


class ScenarioError(Exception):
    pass


class ScenarioSkipped(Exception):
    pass


SKIPPED = 77  # the tests' SKIP_RETURN_CODE


# PC palette order to the ANSI order terminals use (1 = blue on a PC, red on a terminal).
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_to_terminal(colour):
    return PC_TO_ANSI[colour & 7] + (8 if colour & 8 else 0)


SGR_ATTRIBUTES = {1: "b", 4: "u", 5: "k", 7: "r"}  # bold, underline, blink, reverse
SGR_ATTRIBUTES_OFF = {22: "b", 24: "u", 25: "k", 27: "r"}


def parse_sgr_screen(text, attributes=False):
    """Rows of (character, fg, bg) from tmux capture-pane -e output; None is the default colour.
    With attributes: (character, fg, bg, attributes), the attributes letters of SGR_ATTRIBUTES
    in order."""
    rows = []
    fg = bg = None
    attrs = set()
    for line in text.split("\n"):
        row = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                j = i + 2
                while j < len(line) and not line[j].isalpha():
                    j += 1
                params = [p for p in line[i + 2:j].split(";")] if j > i + 2 else ["0"]
                if j < len(line) and line[j] == "m":
                    k = 0
                    while k < len(params):
                        p = int(params[k]) if params[k].isdigit() else 0
                        if p == 0:
                            fg = bg = None
                            attrs = set()
                        elif p in SGR_ATTRIBUTES:
                            attrs.add(SGR_ATTRIBUTES[p])
                        elif p in SGR_ATTRIBUTES_OFF:
                            attrs.discard(SGR_ATTRIBUTES_OFF[p])
                        elif 30 <= p <= 37:
                            fg = p - 30
                        elif 90 <= p <= 97:
                            fg = p - 90 + 8
                        elif 40 <= p <= 47:
                            bg = p - 40
                        elif 100 <= p <= 107:
                            bg = p - 100 + 8
                        elif p == 39:
                            fg = None
                        elif p == 49:
                            bg = None
                        elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == "5":
                            if p == 38:
                                fg = int(params[k + 2])
                            else:
                                bg = int(params[k + 2])
                            k += 2
                        k += 1
                i = j + 1
                continue
            row.append((line[i], fg, bg, "".join(sorted(attrs))) if attributes else (line[i], fg, bg))
            i += 1
        rows.append(row)
    return rows


class Scenario:
    def __init__(self, build_dir, source_dir, folder):
        self.build = os.path.abspath(build_dir)
        self.source = os.path.abspath(source_dir)
        self.folder = os.path.abspath(folder)
        self.work = tempfile.mkdtemp(prefix="korval-e2e-")
        self.station = os.path.join(self.work, "station")
        self.socket = "korval-e2e-%d" % os.getpid()
        self.env = {"KORVAL_SOUND": "log:" + os.path.join(self.work, "sound.log")}
        self.snapshots = {}
        self.peers = []
        self.exit_file = os.path.join(self.work, "exit-code")
        self.pid_file = os.path.join(self.work, "korval-pid")
        self.started = False
        self.last_output = ""
        self.serial_fd = None
        self.serial_received = bytearray()
        self.serial_lock = threading.Lock()
        self.nodes = []
        self.mounted = False
        self.at_fill = {}
        self.rigctld = None
        self.rig_address = ""

    # --- set-up -------------------------------------------------------------------------------
    def prepare_station(self):
        shutil.copytree(os.path.join(self.source, "data"), self.station)
        for name in os.listdir(self.folder):
            if name == "steps":
                continue
            src = os.path.join(self.folder, name)
            if os.path.isfile(src):
                shutil.copy(src, os.path.join(self.station, name))

    def tmux(self, *args, check=True):
        cmd = ["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args)
        return subprocess.run(cmd, check=check, capture_output=True, text=True)

    def start(self, rows=25):
        env_line = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in self.env.items())
        korval = os.path.join(self.build, "korval")
        # The inner shell writes its own PID and becomes korval, so the file holds korval's PID.
        inner = "echo $$ > %s && exec env %s TERM=xterm-256color %s" % (
            shlex.quote(self.pid_file), env_line, shlex.quote(korval))
        command = "cd %s && sh -c %s; echo $? > %s; sleep 600" % (
            shlex.quote(self.station), shlex.quote(inner), shlex.quote(self.exit_file))
        self.tmux("new-session", "-d", "-x", "80", "-y", str(rows), "sh", "-c", command)
        self.tmux("set-option", "-g", "status", "off", check=False)
        self.tmux("resize-window", "-x", "80", "-y", str(rows), check=False)
        self.started = True

    def start_clustersim(self, args, as_node=False):
        sim = os.path.join(self.build, "clustersim")
        log = open(os.path.join(self.work, "clustersim-%d.log" % len(self.peers)), "w")
        proc = subprocess.Popen([sim, "--port", "0"] + args, stdout=subprocess.PIPE, stderr=log,
                                text=True, cwd=self.station)
        self.peers.append(proc)
        line = proc.stdout.readline().strip()
        port = "".join(ch for ch in line.rsplit(":", 1)[-1] if ch.isdigit())
        if not port:
            raise ScenarioError("clustersim printed no port")
        if as_node:
            self.nodes.append("127.0.0.1:" + port)
        else:
            self.env["KORVAL_TFX"] = "127.0.0.1:" + port

    def start_rigctld(self):
        if shutil.which("rigctld") is None or shutil.which("rigctl") is None:
            raise ScenarioSkipped("no rigctld (libhamlib-utils)")
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        log = open(os.path.join(self.work, "rigctld.log"), "w")
        self.rigctld = subprocess.Popen(["rigctld", "-m", "1", "-T", "127.0.0.1", "-t", str(port)],
                                        stdout=log, stderr=log)
        self.peers.append(self.rigctld)
        self.rig_address = "127.0.0.1:%d" % port
        # Ready once rigctl gets an answer.
        self.wait_until(lambda: self.rigctl(["f"]).strip().isdigit(), "rigctld to answer", timeout=10)

    def rigctl(self, commands):
        try:
            done = subprocess.run(["rigctl", "-m", "2", "-r", self.rig_address] + commands,
                                  capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout

    def click_on(self, text, column, button=0):
        rows = self.screen()
        for number, row in enumerate(rows, 1):
            if text in row:
                # Press and release, as xterm reports them with SGR encoding (columns and rows from 1;
                # button 0 the left, 2 the right).
                self.tmux("send-keys", "-t", "0", "-l", "\x1b[<%d;%d;%dM" % (button, column, number))
                self.tmux("send-keys", "-t", "0", "-l", "\x1b[<%d;%d;%dm" % (button, column, number))
                return
        raise ScenarioError("no row contains %r\n--- screen ---\n%s" % (text, "\n".join(rows)))

    def refusing_node(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("127.0.0.1", 0))
            self.nodes.append("127.0.0.1:%d" % s.getsockname()[1])

    def set_config(self, setting):
        key = setting.split("=", 1)[0].strip().upper()
        setting = setting.replace("{nodes}", ",".join(self.nodes)).replace("{rig}", self.rig_address)
        path = os.path.join(self.station, "KORVAL.CFG")
        lines = open(path, "rb").read().decode("cp437").split("\r\n")
        for i, line in enumerate(lines):
            if line.lstrip("#").split("=", 1)[0].strip().upper() == key and "=" in line:
                lines[i] = setting
                break
        else:
            lines.insert(len(lines) - 1 if lines and lines[-1] == "" else len(lines), setting)
        open(path, "wb").write("\r\n".join(lines).encode("cp437"))

    def start_pty_peer(self, port):
        """A socat pty pair: korval opens one end as its serial port, the scenario the other."""
        korval_end = os.path.join(self.work, "korval-" + port.lower())
        tnc_end = os.path.join(self.work, "tnc")
        log = open(os.path.join(self.work, "socat.log"), "w")
        proc = subprocess.Popen(["socat", "-d", "-d", "PTY,raw,echo=0,link=" + tnc_end,
                                 "PTY,raw,echo=0,link=" + korval_end], stderr=log)
        self.peers.append(proc)
        deadline = time.time() + 10
        while not (os.path.exists(tnc_end) and os.path.exists(korval_end)):
            if time.time() > deadline or proc.poll() is not None:
                raise ScenarioError("socat made no pty pair")
            time.sleep(0.05)
        self.serial_fd = os.open(tnc_end, os.O_RDWR | os.O_NOCTTY)
        self.env["KORVAL_" + port.upper()] = korval_end

        def receive(fd):
            while True:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    return
                if not data:
                    return
                with self.serial_lock:
                    self.serial_received.extend(data)
        threading.Thread(target=receive, args=(self.serial_fd,), daemon=True).start()

    def serial_send(self, name, count, beeps):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            path = os.path.join(self.source, name)
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")[:count]
        data = b"".join(line.rstrip(b"\r") + (b"\a\a" if beeps else b"") + b"\r\n" for line in lines)
        while data:
            data = data[os.write(self.serial_fd, data):]

    def korval_pid(self):
        """The PID of the program under test while it runs, else None."""
        try:
            pid = int(open(self.pid_file).read().strip())
        except (OSError, ValueError):
            return None
        try:
            # A PID that ended (or was reused by another program) is not ours any more.
            if os.path.realpath("/proc/%d/exe" % pid) != os.path.realpath(os.path.join(self.build, "korval")):
                return None
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return None
        except OSError:
            return None
        return pid

    def stop_korval(self):
        """Ends the program under test by its PID: SIGTERM (its orderly shutdown), then SIGKILL."""
        pid = self.korval_pid()
        if pid is None:
            return
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        deadline = time.time() + 5
        while time.time() < deadline and self.korval_pid() is not None:
            time.sleep(0.05)
        if self.korval_pid() is not None:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    # --- screen -------------------------------------------------------------------------------
    def screen(self):
        out = self.tmux("capture-pane", "-p", "-t", "0").stdout
        return [line.rstrip() for line in out.split("\n")]

    def row(self, n):
        rows = self.screen()
        return rows[n - 1] if 0 < n <= len(rows) else ""

    def wait_until(self, test, what, timeout=30.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if test():
                return
            time.sleep(0.05)
        raise ScenarioError("timed out waiting for %s\n--- screen ---\n%s" % (what, "\n".join(self.screen())))

    # --- steps --------------------------------------------------------------------------------
    def run_step(self, words, raw):
        op = words[0]
        rest = raw.split(None, 1)[1] if len(raw.split(None, 1)) > 1 else ""
        if op == "env":
            name, value = rest.split("=", 1)
            self.env[name] = value.replace("{station}", self.station).replace("{work}", self.work)
        elif op == "peer":
            if words[1] == "clustersim":
                self.start_clustersim(words[2:])
            elif words[1] == "pty":
                self.start_pty_peer(words[2] if len(words) > 2 else "COM1")
            elif words[1] == "rigctld":
                self.start_rigctld()
            else:
                raise ScenarioError("unknown peer " + words[1])
        elif op == "node":
            if words[1] == "clustersim":
                self.start_clustersim(words[2:], as_node=True)
            elif words[1] == "refusing":
                self.refusing_node()
            else:
                raise ScenarioError("unknown node " + words[1])
        elif op == "config":
            self.set_config(rest)
        elif op == "rigctld":
            if self.rigctld is None:
                raise ScenarioError("no rigctld peer")
            self.rigctld.send_signal(signal.SIGSTOP if words[1] == "stop" else signal.SIGCONT)
        elif op == "rigctl":
            self.last_output = self.rigctl(words[1:])
        elif op == "rigctl-wait":
            self.wait_until(lambda: words[1] in self.rigctl(words[2:]),
                            "rigctl %s to say %r (last: %r)" % (" ".join(words[2:]), words[1], self.rigctl(words[2:])),
                            timeout=10)
        elif op in ("click-on", "right-click-on"):
            button = 2 if op == "right-click-on" else 0
            parts = rest.rsplit(None, 1)
            if len(parts) == 2 and parts[1].isdigit():
                self.click_on(parts[0], int(parts[1]), button)
            else:
                self.click_on(rest, 10, button)
        elif op == "start":
            self.start(int(words[1]) if len(words) > 1 else 25)
        elif op == "keys":
            self.tmux("send-keys", "-t", "0", *words[1:])
        elif op == "type":
            self.tmux("send-keys", "-t", "0", "-l", rest)
        elif op in ("wait", "gone", "row"):
            n, text = rest.split(None, 1) if " " in rest else (rest, "")
            n = int(n)
            if op == "wait":
                self.wait_until(lambda: text in self.row(n), "row %d to show %r" % (n, text))
            elif op == "gone":
                self.wait_until(lambda: text not in self.row(n), "row %d to lose %r" % (n, text))
            else:
                self.wait_until(lambda: self.row(n) == text, "row %d to equal %r" % (n, text), 3)
        elif op == "wait-any":
            self.wait_until(lambda: any(rest in r for r in self.screen()), "a row showing %r" % rest)
        elif op == "gone-any":
            self.wait_until(lambda: not any(rest in r for r in self.screen()), "no row showing %r" % rest)
        elif op == "snapshot":
            time.sleep(0.3)
            self.snapshots[words[1]] = self.screen()
        elif op == "same":
            want = self.snapshots[words[1]]
            self.wait_until(lambda: self.screen() == want, "the screen to equal snapshot " + words[1], 3)
        elif op == "changed":
            want = self.snapshots[words[1]]
            first, last = int(words[2]), int(words[3])
            self.wait_until(lambda: self.screen()[first - 1:last] != want[first - 1:last],
                            "rows %d-%d to change from snapshot %s" % (first, last, words[1]))
        elif op == "serial-send":
            if self.serial_fd is None:
                raise ScenarioError("no pty peer")
            self.serial_send(words[1], int(words[2]), len(words) > 3 and words[3] == "beeps")
        elif op == "serial-sent":
            want = rest.encode("latin-1").decode("unicode_escape").encode("latin-1")

            def sent():
                with self.serial_lock:
                    return want in self.serial_received
            try:
                self.wait_until(sent, "korval to send %r on the serial line" % rest)
            except ScenarioError as e:
                with self.serial_lock:
                    raise ScenarioError("%s (sent so far: %r)" % (e, bytes(self.serial_received[-300:])))
        elif op == "sleep":
            time.sleep(float(words[1]))
        elif op == "pane":
            fmt, value = words[1], words[2]
            shown = lambda: self.tmux("display-message", "-p", "-t", "0", fmt).stdout.strip()
            self.wait_until(lambda: shown() == value, "%s to be %r" % (fmt, value))
        elif op == "exit":
            code = int(words[1])
            self.wait_until(lambda: os.path.exists(self.exit_file) and open(self.exit_file).read().strip(),
                            "korval to exit", 15)
            got = int(open(self.exit_file).read().strip())
            if got != code:
                raise ScenarioError("exit code %d, expected %d" % (got, code))
        elif op == "file":
            name, text = rest.split(None, 1)
            path = os.path.join(self.station, name)

            def has():
                return os.path.exists(path) and text.encode("cp437") in open(path, "rb").read()
            self.wait_until(has, "%s to contain %r" % (name, text))
        elif op == "file-same":
            path = os.path.join(self.station, words[1])
            with open(os.path.join(self.folder, words[2]), "rb") as f:
                want = f.read()
            try:
                self.wait_until(lambda: os.path.exists(path) and open(path, "rb").read() == want,
                                "%s to equal %s" % (words[1], words[2]), 10)
            except ScenarioError as e:
                held = open(path, "rb").read() if os.path.exists(path) else None
                raise ScenarioError("%s\n--- %s holds ---\n%r" % (e, words[1], held))
        elif op == "file-lacks":
            name, text = rest.split(None, 1)
            with open(os.path.join(self.station, name), "rb") as f:
                if text.encode("cp437") in f.read():
                    raise ScenarioError("%s contains %r" % (name, text))
        elif op == "file-lines":
            path = os.path.join(self.station, words[1])
            self.wait_until(lambda: os.path.exists(path) and
                            open(path, "rb").read().count(b"\n") >= int(words[2]), "lines in " + words[1])
        elif op == "file-size":
            path = os.path.join(self.station, words[1])
            self.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == int(words[2]),
                            "%s to be %s bytes" % (words[1], words[2]), 10)
        elif op == "colour":
            fg, bg, text = rest.split(None, 2)
            want = (pc_to_terminal(int(fg)), PC_TO_ANSI[int(bg) & 7])

            def coloured():
                out = self.tmux("capture-pane", "-p", "-e", "-t", "0").stdout
                for row in parse_sgr_screen(out):
                    chars = "".join(c for c, _, _ in row)
                    at = chars.find(text)
                    if at >= 0:
                        _, f, b = row[at]
                        got = (f if f is not None else 7, b if b is not None else 0)
                        self.last_colour = got
                        return got == want
                return False
            self.last_colour = None
            try:
                self.wait_until(coloured, "%r in colours %s" % (text, want))
            except ScenarioError as e:
                raise ScenarioError("%s (terminal colours seen: %s)" % (e, self.last_colour))
        elif op == "signal":
            pid = self.korval_pid()
            if pid is None:
                raise ScenarioError("korval is not running")
            subprocess.run(["kill", "-" + words[1], str(pid)], check=True)
        elif op == "run":
            env = dict(os.environ, TERM="xterm-256color", **self.env)
            try:
                done = subprocess.run([os.path.join(self.build, words[2])] + words[3:], cwd=self.station, env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
            except subprocess.TimeoutExpired:
                raise ScenarioError("%s did not end within 20 s" % words[2])
            self.last_output = done.stdout + done.stderr
            if done.returncode != int(words[1]):
                raise ScenarioError("%s ended with %d, expected %s\n--- output ---\n%s" % (
                    words[2], done.returncode, words[1], self.last_output))
        elif op == "output":
            if rest not in self.last_output:
                raise ScenarioError("output lacks %r\n--- output ---\n%s" % (rest, self.last_output))
        elif op == "sound-seq":
            path = self.env["KORVAL_SOUND"][4:]
            want = [t.replace(",", " ") for t in words[1:]]

            def has_sequence():
                if not os.path.exists(path):
                    return False
                lines = open(path).read().splitlines()
                return any(lines[i:i + len(want)] == want for i in range(len(lines)))
            self.wait_until(has_sequence, "the tones %s" % " ".join(want))
        elif op == "sound-has":
            path = self.env["KORVAL_SOUND"][4:]
            self.wait_until(lambda: os.path.exists(path) and rest in open(path).read().splitlines(),
                            "sound log line %r" % rest)
        elif op == "tmpfs":
            self.mount_tmpfs(words[1])
        elif op == "fill-disk":
            self.at_fill = {name: open(os.path.join(self.station, name), "rb").read()
                            for name in os.listdir(self.station)}
            with open(os.path.join(self.station, "FILLER"), "wb", buffering=0) as filler:
                for block in (65536, 512, 1):
                    try:
                        while True:
                            filler.write(b"\0" * block)
                    except OSError:
                        pass
        elif op == "free-disk":
            os.remove(os.path.join(self.station, "FILLER"))
        elif op == "cell":
            n, column, text = rest.split(None, 2)
            n, column = int(n), int(column)
            text = " " if text == "blank" else text
            self.wait_until(lambda: self.row(n).ljust(80)[column - 1:column - 1 + len(text)] == text,
                            "%r at row %d column %d" % (text, n, column))
        elif op == "file-kept":
            now = open(os.path.join(self.station, words[1]), "rb").read()
            before = self.at_fill.get(words[1], b"")
            if len(now) % 80 != 0 or not now.startswith(before):
                raise ScenarioError("%s is %d bytes, %d at fill-disk, and %s with them" % (
                    words[1], len(now), len(before), "begins" if now.startswith(before) else "does not begin"))
        elif op == "file-grown":
            path = os.path.join(self.station, words[1])
            size = len(self.at_fill.get(words[1], b""))
            self.wait_until(lambda: os.path.getsize(path) > size, "%s to grow beyond %d bytes" % (words[1], size))
        else:
            raise ScenarioError("unknown step " + op)

    def mount_tmpfs(self, size):
        if os.geteuid() != 0:
            raise ScenarioSkipped("a file system of its own needs root")
        files = os.path.join(self.work, "files")
        shutil.move(self.station, files)
        os.mkdir(self.station)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", self.station],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise ScenarioSkipped("cannot mount a tmpfs: " + done.stderr.strip())
        self.mounted = True
        for name in os.listdir(files):
            shutil.copy(os.path.join(files, name), os.path.join(self.station, name))

    def run(self):
        self.prepare_station()
        with open(os.path.join(self.folder, "steps")) as f:
            for number, raw in enumerate(f, 1):
                raw = raw.rstrip("\n")
                if not raw.strip() or raw.lstrip().startswith("#"):
                    continue
                try:
                    self.run_step(shlex.split(raw) if not raw.startswith(("type", "wait", "row", "gone", "file", "serial-sent", "cell", "click-on"))
                                  else raw.split(), raw)
                except ScenarioError as e:
                    raise ScenarioError("step %d (%s): %s" % (number, raw, e))

    def close(self):
        # A scenario that failed halfway leaves korval running: end it before its terminal goes.
        self.stop_korval()
        self.tmux("kill-server", check=False)
        if self.serial_fd is not None:
            os.close(self.serial_fd)
        for p in self.peers:
            if p is self.rigctld:
                p.send_signal(signal.SIGCONT)  # a stopped process would not end on TERM
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        if self.mounted:
            subprocess.run(["umount", "-l", self.station], check=False)
        if os.environ.get("KORVAL_E2E_KEEP"):
            print("kept", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def main():
    build, source, folder = sys.argv[1:4]
    scenario = Scenario(build, source, folder)
    try:
        scenario.run()
    except ScenarioError as e:
        print("FAIL %s: %s" % (os.path.basename(folder), e))
        return 1
    except ScenarioSkipped as e:
        print("skipped %s: %s" % (os.path.basename(folder), e))
        return SKIPPED
    finally:
        scenario.close()
    print("ok %s" % os.path.basename(folder))
    return 0


if __name__ == "__main__":
    sys.exit(main())

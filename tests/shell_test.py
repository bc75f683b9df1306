#!/usr/bin/env python3
"""The qvhost program as a person meets it: its options, and the interactive command line in a
pseudo-terminal (line editing, history kept between sessions, Tab completion, Ctrl-C as Esc,
Ctrl-D and QUIT asking to save a changed drawing, Enter repeating the last command).

    shell_test.py --qvhost build/qvhost --drive build/drive_c --version 1.0.0
"""
import argparse
import fcntl
import json
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

ARGS = None


class Terminal:
    """qvhost on a pseudo-terminal of its own (its controlling terminal, so Ctrl-C is a signal)."""

    def __init__(self, home, drive, transcript):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        env = {"HOME": home, "TERM": "xterm", "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "USER": "teste"}
        self.proc = subprocess.Popen([ARGS.qvhost, "--drive", "C=" + drive, "--transcript", transcript],
                                     stdin=slave, stdout=slave, stderr=slave, env=env, preexec_fn=own_terminal,
                                     close_fds=True)
        os.close(slave)
        self.seen = b""
        self.transcript = transcript

    def send(self, text):
        os.write(self.master, text.encode())

    def expect(self, text, guard=20):
        """Reads the terminal until `text` shows after what was already matched."""
        want = text.encode()
        end = time.time() + guard
        while want not in self.seen:
            left = end - time.time()
            if left <= 0:
                raise AssertionError("%r never showed; the terminal shows:\n%s" % (text, self.seen[-1500:].decode(errors="replace")))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError("qvhost ended before %r showed:\n%s" % (text, self.seen[-1500:].decode(errors="replace")))
                self.seen += chunk
        self.seen = self.seen[self.seen.index(want) + len(want):]

    def command(self, line):
        self.send(line + "\r")
        self.expect("Command: ")

    def finish(self, guard=20):
        end = time.time() + guard
        while self.proc.poll() is None and time.time() < end:
            ready, _, _ = select.select([self.master], [], [], 0.2)
            if ready:
                try:
                    os.read(self.master, 4096)
                except OSError:
                    pass
        if self.proc.poll() is None:
            self.proc.kill()
            raise AssertionError("qvhost did not end")
        os.close(self.master)
        return self.proc.returncode

    def events(self):
        with open(self.transcript, encoding="utf-8") as f:
            return [json.loads(line) for line in f]


def inputs(events, kind):
    return [e["value"] for e in events if e["event"] == "input" and e["kind"] == kind]


class Options(unittest.TestCase):
    def run_qvhost(self, *args):
        return subprocess.run([ARGS.qvhost] + list(args), capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def test_help_lists_every_option_the_script_lines_and_the_environment(self):
        r = self.run_qvhost("--help")
        self.assertEqual(r.returncode, 0)
        for part in ["--script FILE", "--drawing IN.dxf", "--out OUT.dxf", "--svg OUT.svg", "--transcript OUT.jsonl",
                     "--drive C=DIR", "--set NAME=VALUE", "--version", "<esc>", "<pick x,y>", "<select window",
                     "<tile KEY=VALUE>", "<click KEY>", "<answer yes|no|ok|cancel>", "<file PATH>",
                     "QV_PLUGIN", "QV_DIALOG_PICTURES", "QV_LOGINNAME", "QVHOST_HISTORY"]:
            self.assertIn(part, r.stdout)

    def test_version_is_the_project_version(self):
        r = self.run_qvhost("--version")
        self.assertEqual((r.returncode, r.stdout), (0, "qvhost %s\n" % ARGS.version))

    def test_bad_options_give_one_line_and_status_2(self):
        for args in (["--bogus"], ["--script"], ["--drive", "C"], ["--set", "=1"], ["extra"]):
            r = self.run_qvhost(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stdout, "", args)
            self.assertEqual(len(r.stderr.splitlines()), 1, (args, r.stderr))
            self.assertTrue(r.stderr.startswith("qvhost: "), r.stderr)

    def test_an_output_that_cannot_be_written_is_refused_before_any_work(self):
        with tempfile.TemporaryDirectory() as tmp:
            transcript = os.path.join(tmp, "t.jsonl")
            script = os.path.join(tmp, "s.scr")
            with open(script, "w") as f:
                f.write('(command "_.LINE" "0,0" "1,1" "")\n')
            for option, target in (("--out", os.path.join(tmp, "missing", "x.dxf")), ("--out", tmp),
                                   ("--svg", os.path.join(tmp, "missing", "x.svg"))):
                r = self.run_qvhost("--script", script, "--transcript", transcript, "--drive", "C=" + ARGS.drive,
                                    option, target)
                self.assertEqual(r.returncode, 2, (option, target))
                self.assertIn("cannot write", r.stderr)
                self.assertIn(target, r.stderr)
                self.assertFalse(os.path.exists(transcript), "work was done before the refusal")


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="qv_shell_")
        self.home = os.path.join(self.tmp, "home")
        os.mkdir(self.home)
        self.drive = os.path.join(self.tmp, "drive_c")
        shutil.copytree(ARGS.drive, self.drive, symlinks=True)
        self.count = 0

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self):
        self.count += 1
        t = Terminal(self.home, self.drive, os.path.join(self.tmp, "t%d.jsonl" % self.count))
        t.expect("Command: ")
        return t

    def test_history_recalls_lines_and_is_kept_between_sessions(self):
        t = self.start()
        t.command("(setq n 0)")
        t.command("(setq n (1+ n))")
        t.command("\x1b[A")  # up arrow, Enter: the last line again
        t.command("(princ n)")
        t.send("QUIT\r")
        self.assertEqual(t.finish(), 0)
        events = t.events()
        self.assertEqual(inputs(events, "lisp").count("(setq n (1+ n))"), 2)
        self.assertIn({"event": "print", "text": "2"}, events)
        for e in events:
            self.assertNotIn("\x1b", json.dumps(e, ensure_ascii=False))
            self.assertNotIn("[A", e.get("value", ""))
        with open(os.path.join(self.home, ".qvhost_history")) as f:
            self.assertEqual(f.read().splitlines()[-2:], ["(princ n)", "QUIT"])
        # the next session starts with that history: two lines up is (princ n)
        t = self.start()
        t.command("\x1b[A\x1b[A")
        t.send("QUIT\r")
        self.assertEqual(t.finish(), 0)
        self.assertEqual(inputs(t.events(), "lisp"), ["(princ n)"])

    def test_tab_completes_lisp_symbols_and_command_names(self):
        t = self.start()
        t.command("(setq qvzeta 5)")
        t.command("(princ qvze\t)")
        t.send("lhvpthel\t")
        t.expect("lhvpthelp")
        t.send("\x03")  # Ctrl-C drops the line being typed
        t.expect("Command: ")
        t.send("QUIT\r")
        self.assertEqual(t.finish(), 0)
        events = t.events()
        self.assertTrue(any(v.startswith("(princ qvzeta") for v in inputs(events, "lisp")), inputs(events, "lisp"))
        self.assertIn({"event": "print", "text": "5"}, events)
        self.assertEqual(inputs(events, "command"), ["QUIT"])  # the completed name never ran

    def test_ctrl_c_cancels_a_request_like_esc_and_never_ends_the_session(self):
        t = self.start()
        t.send("\x03")  # at the idle prompt: nothing happens
        t.expect("Command: ")
        t.send("(setq e (entsel))\r")
        t.expect("Select entity: ")  # the host's own default prompt shows
        t.send("\x03")
        t.expect("Command: ")
        t.command("(princ (if e 1 0))")
        t.send("QUIT\r")
        self.assertEqual(t.finish(), 0)
        events = t.events()
        self.assertIn({"event": "print", "text": "0"}, events)
        self.assertGreaterEqual(len(inputs(events, "esc")), 2)

    def test_ctrl_d_and_quit_ask_to_save_a_changed_drawing(self):
        t = self.start()
        t.send("\x04")  # nothing changed: Ctrl-D ends at once
        self.assertEqual(t.finish(), 0)
        self.assertFalse(any(e["event"] == "quit" for e in t.events()))

        t = self.start()
        t.command('(command "_.LINE" "0,0" "10,10" "")')
        t.send("\x04")
        t.expect("Save changes to Drawing1.dwg? [Yes/No/Cancel] <Yes>: ")
        t.command("Cancel")  # the session goes on
        t.command("(princ 3)")
        t.send("QUIT\r")
        t.expect("Save changes to Drawing1.dwg?")
        t.send("Yes\r")
        self.assertEqual(t.finish(), 0)
        events = t.events()
        self.assertIn({"event": "print", "text": "3"}, events)
        self.assertEqual(sum(1 for e in events if e["event"] == "quit"), 2)
        self.assertIn({"event": "file", "op": "save", "path": "C:\\Drawing1.dxf"}, events)
        self.assertTrue(os.path.exists(os.path.join(self.drive, "Drawing1.dxf")))

    def test_enter_at_the_command_prompt_repeats_the_last_command(self):
        t = self.start()
        t.command('(defun c:ola () (princ "oi") (princ))')
        t.command("ola")
        t.command("")
        t.command("(princ 4)")
        t.command("")  # a Lisp line is no command: Enter still repeats ola
        t.send("QUIT\r")
        self.assertEqual(t.finish(), 0)
        events = t.events()
        self.assertEqual(sum(1 for e in events if e == {"event": "print", "text": "oi"}), 3)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--qvhost", required=True)
    ap.add_argument("--drive", required=True)
    ap.add_argument("--version", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
